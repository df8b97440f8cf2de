#pragma once

// Reading uncompressed 24-bit bitmap files into a header and a pixel grid.

#include "bitmap/BitmapHeader.h"
#include "bitmap/Rgb24.h"
#include "files/FileSystem.h"
#include "files/PageBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamblor {

// Height × width pixels, indexed [stored row][column]; stored row 0 is the
// first row in the file, the bottom row of the picture. Rows lie rowBytes
// apart in one block, as a bitmap file holds them with their pad bytes, so
// the reader fills the block with one read.
class PixelGrid {
public:
  PixelGrid() = default;
  // Allocates height × width pixels whose values are left for the caller to fill.
  PixelGrid(std::int32_t height, std::int32_t width) : PixelGrid(height, width, 3 * width) {}
  // The same with rows rowBytes (at least 3 × width) apart.
  PixelGrid(std::int32_t height, std::int32_t width, std::int32_t rowBytes)
      : height_(height), width_(width), rowBytes_(rowBytes),
        bytes_(static_cast<std::size_t>(height) * static_cast<std::size_t>(rowBytes)) {}

  [[nodiscard]] std::int32_t Height() const { return height_; }
  [[nodiscard]] std::int32_t Width() const { return width_; }

  [[nodiscard]] std::span<Rgb24> Row(std::int32_t row) {
    return {reinterpret_cast<Rgb24*>(RowStart(row)), static_cast<std::size_t>(width_)};
  }
  [[nodiscard]] std::span<const Rgb24> Row(std::int32_t row) const {
    return {reinterpret_cast<const Rgb24*>(RowStart(row)), static_cast<std::size_t>(width_)};
  }
  [[nodiscard]] Rgb24& At(std::int32_t row, std::int32_t column) {
    return Row(row)[static_cast<std::size_t>(column)];
  }
  [[nodiscard]] const Rgb24& At(std::int32_t row, std::int32_t column) const {
    return Row(row)[static_cast<std::size_t>(column)];
  }
  // The whole block, pad bytes included: height × rowBytes bytes.
  [[nodiscard]] std::span<std::byte> Bytes() {
    return {bytes_.Data(), static_cast<std::size_t>(height_) * static_cast<std::size_t>(rowBytes_)};
  }

private:
  // Rgb24 is three bytes of alignment 1: a row is read straight into the block.
  [[nodiscard]] std::byte* RowStart(std::int32_t row) const {
    return bytes_.Data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rowBytes_);
  }

  std::int32_t height_ = 0;
  std::int32_t width_ = 0;
  std::int32_t rowBytes_ = 0;
  PageBlock bytes_;
};

struct BitmapImage {
  BitmapHeader header;
  PixelGrid grid; // Height() rows of Width() pixels
};

// Pad bytes after the 3 × width pixel bytes of a stored row: 0, 3, 2 or 1.
std::int32_t RowPadding(std::int32_t width);

// Reads the bitmap file at path. Returns its header and every pixel.
// Raises ErrorInfo with path as source:
//   513 "Invalid bitmap file": shorter than 54 bytes, no "BM", the size
//       field not the file's length, width or height outside 1 to 32,768
//       (IsBitmapDimension), or fewer pixel
//       bytes than the rows need (checked before the grid is allocated);
//   514 "Not a true color bitmap": a bit count other than 24;
//   the platform's number and text when the file cannot be read.
// The pixel rows start at the header's PixelsOffset when that is beyond the
// 54-byte header, straight after the header otherwise. The file is closed on every way out.
BitmapImage ReadBitmap(const std::string& path);

// A bitmap file open for reading its rows a few at a time. The header is
// read and checked on opening, as ReadBitmap checks it; after that only the
// open file is held, and each Read fetches the rows it is asked for.
class BitmapRows {
public:
  // Opens the file at path and checks its header. Raises as ReadBitmap does.
  explicit BitmapRows(const std::string& path);

  [[nodiscard]] const BitmapHeader& Header() const { return header_; }

  // A grid of count rows as wide as the picture, laid out as the file holds
  // them (pad bytes included), for Read to fill.
  [[nodiscard]] PixelGrid MakeRows(std::int32_t count) const;

  // Fills rows (from MakeRows) with stored rows first to
  // first + rows.Height() − 1, in one read. Raises ErrorInfo with path as
  // source: the platform's error, 57 when the file got shorter since it was
  // opened; std::logic_error for rows outside the picture or a grid of
  // another layout (a fault of the caller).
  void Read(std::int32_t first, PixelGrid& rows);

private:
  std::string path_;
  InputFile file_;
  BitmapHeader header_;
  std::uint64_t rowsStart_ = 0; // file position of stored row 0
  std::int32_t rowBytes_ = 0;   // with the pad bytes
};

} // namespace tamblor

#pragma once

// Bitmap files and units sheets made in code for the tests.

#include "bitmap/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblor::test {

// A picture held top row first, as one draws it.
class Picture {
public:
  Picture(std::int32_t width, std::int32_t height, Rgb24 fill = {})
      : width_(width), height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  // x from the left, y from the top.
  Rgb24& At(std::int32_t x, std::int32_t y) { return pixels_[Index(x, y)]; }
  [[nodiscard]] const Rgb24& At(std::int32_t x, std::int32_t y) const {
    return pixels_[Index(x, y)];
  }

private:
  // x and y lie inside the picture, so neither is negative.
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::vector<Rgb24> pixels_;
};

struct BitmapFileOptions {
  std::int32_t infoHeaderSize = 40; // 40, 108 or 124: where the rows start follows from it
  std::int16_t bitCount = 24;
};

// The bytes of a bottom-up 24-bit bitmap file of picture.
std::vector<std::byte> EncodeBitmap(const Picture& picture, BitmapFileOptions options = {});

void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes);
std::vector<std::byte> ReadBytes(const std::string& path);
void WriteBitmap(const std::string& path, const Picture& picture, BitmapFileOptions options = {});

// Little-endian patches of a file's bytes, for malformed headers.
void PutInt16(std::vector<std::byte>& bytes, std::size_t position, std::int16_t value);
void PutInt32(std::vector<std::byte>& bytes, std::size_t position, std::int32_t value);
std::int32_t GetInt32(const std::vector<std::byte>& bytes, std::size_t position);

inline constexpr Rgb24 kWhite{.blue = 255, .green = 255, .red = 255};
inline constexpr Rgb24 kBlack{.blue = 0, .green = 0, .red = 0};
inline constexpr Rgb24 kPureRed{.blue = 0, .green = 0, .red = 255};
inline constexpr Rgb24 kGrey{.blue = 128, .green = 128, .red = 128};
// Not the key colour, but it packs to the key's 15-bit word.
inline constexpr Rgb24 kNearMagenta{.blue = 250, .green = 5, .red = 252};

// A units sheet: 9 × 9 cells of 64 × 64 pixels behind one-pixel grid lines.
class UnitsSheet {
public:
  explicit UnitsSheet(std::int32_t width = 586, std::int32_t height = 586,
                      Rgb24 background = kWhite, Rgb24 gridLine = kBlack);

  // Pixel at (x, y) inside cell `index` (0 to 80), counted from the cell's top-left.
  Rgb24& Cell(int index, std::int32_t x, std::int32_t y);
  Picture& Pixels() { return picture_; }
  [[nodiscard]] const Picture& Pixels() const { return picture_; }

private:
  Picture picture_;
};

} // namespace tamblor::test

#include "bitmap/Bitmap.h"

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "files/LittleEndian.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tamblor {

namespace {

[[noreturn]] void RaiseInvalidBitmap() {
  throw ErrorInfo(errors::kInvalidBitmap, "", "Invalid bitmap file");
}

// Where the pixel rows are and how long each is, once the header has passed.
struct PixelLayout {
  std::uint64_t rowsStart = 0;  // file position of stored row 0
  std::uint64_t pixelBytes = 0; // 3 × width
  std::uint64_t padBytes = 0;
};

// Applies the reader's checks in their order and returns where the rows lie.
// Everything is checked before anything is allocated.
PixelLayout CheckHeader(const BitmapHeader& header, std::uint64_t fileLength) {
  if (!header.HasSignature() || header.FileSize() < 0 ||
      static_cast<std::uint64_t>(header.FileSize()) != fileLength) {
    RaiseInvalidBitmap();
  }
  if (header.BitCount() != kTrueColourBits) {
    throw ErrorInfo(errors::kNotTrueColor, "", "Not a true color bitmap");
  }
  if (!IsBitmapDimension(header.Width()) || !IsBitmapDimension(header.Height())) {
    RaiseInvalidBitmap();
  }
  PixelLayout layout;
  layout.rowsStart = std::max<std::uint64_t>(
      kBitmapHeaderSize, static_cast<std::uint64_t>(std::max(header.PixelsOffset(), 0)));
  layout.pixelBytes = std::uint64_t{3} * static_cast<std::uint64_t>(header.Width());
  layout.padBytes = static_cast<std::uint64_t>(RowPadding(header.Width()));
  // At most 32,768 rows of 98,308 bytes: no overflow in 64 bits.
  const std::uint64_t areaNeeded =
      static_cast<std::uint64_t>(header.Height()) * (layout.pixelBytes + layout.padBytes);
  if (layout.rowsStart > fileLength || fileLength - layout.rowsStart < areaNeeded) {
    RaiseInvalidBitmap();
  }
  return layout;
}

BitmapHeader ReadHeader(InputFile& file) {
  if (file.Length() < kBitmapHeaderSize) {
    RaiseInvalidBitmap();
  }
  std::array<std::byte, kBitmapHeaderSize> headerBytes{};
  file.Read(headerBytes);
  return BitmapHeader::Decode(headerBytes);
}

} // namespace

std::int32_t RowPadding(std::int32_t width) {
  return static_cast<std::int32_t>((4 - (3 * static_cast<std::int64_t>(width)) % 4) % 4);
}

// Every ErrorInfo, the opening's too, re-raised with path as source.
BitmapRows::BitmapRows(const std::string& path) try : path_(path), file_(path) {
  header_ = ReadHeader(file_);
  const PixelLayout layout = CheckHeader(header_, file_.Length());
  rowsStart_ = layout.rowsStart;
  rowBytes_ = static_cast<std::int32_t>(layout.pixelBytes + layout.padBytes);
} catch (const ErrorInfo& error) {
  throw error.WithSource(path);
}

PixelGrid BitmapRows::MakeRows(std::int32_t count) const {
  return {count, header_.Width(), rowBytes_};
}

void BitmapRows::Read(std::int32_t first, PixelGrid& rows) {
  if (first < 0 || rows.Height() > header_.Height() - first || rows.Width() != header_.Width() ||
      rows.Bytes().size() !=
          static_cast<std::size_t>(rows.Height()) * static_cast<std::size_t>(rowBytes_)) {
    throw std::logic_error("Bitmap rows outside the picture or of another layout");
  }
  try {
    file_.ReadAt(rowsStart_ +
                     static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(rowBytes_),
                 rows.Bytes());
  } catch (const ErrorInfo& error) {
    throw error.WithSource(path_);
  }
}

BitmapImage ReadBitmap(const std::string& path) {
  BitmapRows file(path);
  BitmapImage image{file.Header(), file.MakeRows(file.Header().Height())};
  file.Read(0, image.grid); // the rows with their pad bytes, straight into the grid
  return image;
}

} // namespace tamblor

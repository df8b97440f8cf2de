/*
 * Parses uncompressed 24-bit bitmaps, either from bytes in memory or straight from a file. The
 * header is decoded little-endian, and CheckHeader validates it against the file length and works
 * out where the rows lie. The rows are then copied into a PixelGrid in stored order with their
 * padding dropped. WithSource gives every ErrorInfo raised on the way the caller's path or source.
 */
#include "import/Bitmap.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tamblor {

namespace {

// The low byte comes first. The cast gives the signed value, so bytes FF FF read as -1.
std::int16_t ReadInt16LE(const std::byte* bytes) {
  return static_cast<std::int16_t>(std::to_integer<std::uint16_t>(bytes[0]) |
                                   (std::to_integer<std::uint16_t>(bytes[1]) << 8U));
}

std::int32_t ReadInt32LE(const std::byte* bytes) {
  return static_cast<std::int32_t>(std::to_integer<std::uint32_t>(bytes[0]) |
                                   (std::to_integer<std::uint32_t>(bytes[1]) << 8U) |
                                   (std::to_integer<std::uint32_t>(bytes[2]) << 16U) |
                                   (std::to_integer<std::uint32_t>(bytes[3]) << 24U));
}

// Fields are read at the offsets of the 14-byte file header followed by the 40-byte info header.
// Nothing is checked here.
BitmapHeader DecodeHeader(std::span<const std::byte, kBitmapHeaderSize> bytes) {
  const std::byte* b = bytes.data();
  BitmapHeader header;
  header.bfType[0] = std::to_integer<std::uint8_t>(b[0]);
  header.bfType[1] = std::to_integer<std::uint8_t>(b[1]);
  header.bfSize = ReadInt32LE(b + 2);
  header.bfReserved = ReadInt32LE(b + 6);
  header.bfOffBits = ReadInt32LE(b + 10);
  header.biSize = ReadInt32LE(b + 14);
  header.biWidth = ReadInt32LE(b + 18);
  header.biHeight = ReadInt32LE(b + 22);
  header.biPlanes = ReadInt16LE(b + 26);
  header.biBitCount = ReadInt16LE(b + 28);
  header.biCompression = ReadInt32LE(b + 30);
  header.biSizeImage = ReadInt32LE(b + 34);
  header.biXPelsPerMeter = ReadInt32LE(b + 38);
  header.biYPelsPerMeter = ReadInt32LE(b + 42);
  header.biClrUsed = ReadInt32LE(b + 46);
  header.biClrImportant = ReadInt32LE(b + 50);
  return header;
}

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
  // bfSize must equal the real file length. A negative bfSize is rejected before the cast, so it
  // cannot wrap into a large unsigned value.
  if (header.bfType[0] != 'B' || header.bfType[1] != 'M' || header.bfSize < 0 ||
      static_cast<std::uint64_t>(header.bfSize) != fileLength) {
    RaiseInvalidBitmap();
  }
  // The signature and size are tested first, so a file that is not a bitmap reports "Invalid
  // bitmap file" rather than "Not a true color".
  if (header.biBitCount != 24) {
    throw ErrorInfo(errors::kNotTrueColor, "", "Not a true color bitmap");
  }
  // Zero and negative sizes are rejected, so a top-down bitmap with a negative height fails, as
  // does any side over kMaxBitmapDimension.
  const auto inLimits = [](std::int32_t n) { return n >= 1 && n <= kMaxBitmapDimension; };
  if (!inLimits(header.biWidth) || !inLimits(header.biHeight)) {
    RaiseInvalidBitmap();
  }
  PixelLayout layout;
  // Rows never start inside the header: a negative or too small bfOffBits is read as the end of
  // the header.
  layout.rowsStart = std::max<std::uint64_t>(
      kBitmapHeaderSize, static_cast<std::uint64_t>(std::max(header.bfOffBits, 0)));
  layout.pixelBytes = 3ULL * static_cast<std::uint64_t>(header.biWidth);
  // Each stored row is padded to a multiple of four bytes. Width 586 gives 1758 pixel bytes and 2
  // pad bytes.
  layout.padBytes = static_cast<std::uint64_t>(RowPadding(header.biWidth));
  // At most 32,768 rows of 98,308 bytes: no overflow in 64 bits.
  const std::uint64_t areaNeeded =
      static_cast<std::uint64_t>(header.biHeight) * (layout.pixelBytes + layout.padBytes);
  // The first test keeps the subtraction from wrapping. Together the two tests ensure every row
  // read later lies inside the file.
  if (layout.rowsStart > fileLength || fileLength - layout.rowsStart < areaNeeded) {
    RaiseInvalidBitmap();
  }
  return layout;
}

void CopyPixels(std::span<const std::byte> from, std::span<Rgb24> to) {
  // Copies raw bytes into Rgb24 values, so it relies on each Rgb24 being three bytes in the file's
  // stored order.
  std::memcpy(to.data(), from.data(), from.size());
}

// Runs body, re-raising any ErrorInfo with source in place of its own.
template <typename Body>
BitmapImage WithSource(const std::string& source, Body&& body) {
  try {
    return body();
  } catch (const ErrorInfo& error) {
    throw error.WithSource(source);
  }
}

} // namespace

std::int32_t RowPadding(std::int32_t width) {
  // Uses a 64-bit product so a large width cannot overflow. Width 586: 1758 % 4 = 2, and (4 − 2) %
  // 4 = 2 pad bytes. Width 4: 12 % 4 = 0, giving 0.
  return static_cast<std::int32_t>((4 - (3 * static_cast<std::int64_t>(width)) % 4) % 4);
}

BitmapImage ParseBitmap(std::span<const std::byte> file, const std::string& source) {
  return WithSource(source, [&] {
    if (file.size() < kBitmapHeaderSize) {
      RaiseInvalidBitmap();
    }
    BitmapImage image;
    image.header = DecodeHeader(file.first<kBitmapHeaderSize>());
    const PixelLayout layout = CheckHeader(image.header, file.size());
    image.grid = PixelGrid(image.header.biHeight, image.header.biWidth);
    std::uint64_t position = layout.rowsStart;
    // Every subspan here lies inside file, because CheckHeader compared the rows' total area with
    // file.size().
    for (std::int32_t row = 0; row < image.grid.Height(); ++row) {
      CopyPixels(file.subspan(position, layout.pixelBytes), image.grid.Row(row));
      position += layout.pixelBytes + layout.padBytes;
    }
    return image;
  });
}

BitmapImage ReadBitmap(const std::string& path) {
  return WithSource(path, [&] {
    InputFile file(path);
    const std::uint64_t fileLength = file.Length();
    if (fileLength < kBitmapHeaderSize) {
      RaiseInvalidBitmap();
    }
    std::array<std::byte, kBitmapHeaderSize> headerBytes{};
    file.Read(headerBytes);
    BitmapImage image;
    image.header = DecodeHeader(headerBytes);
    const PixelLayout layout = CheckHeader(image.header, fileLength);
    // Moves past any gap between the header and the first row that bfOffBits leaves.
    file.Skip(layout.rowsStart - kBitmapHeaderSize);

    image.grid = PixelGrid(image.header.biHeight, image.header.biWidth);
    const std::uint64_t stride = layout.pixelBytes + layout.padBytes;
    // This single read fills the grid as one block from Row(0), so it relies on the grid holding
    // its rows back to back.
    if (layout.padBytes == 0) {
      // Rows lie back to back exactly as the grid holds them: one read.
      auto all = std::as_writable_bytes(image.grid.Row(0));
      file.Read({all.data(), stride * static_cast<std::uint64_t>(image.grid.Height())});
      return image;
    }
    // Read many rows at a time and drop their pad bytes.
    const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, (256U << 10U) / stride);
    std::vector<std::byte> chunk(rowsPerChunk * stride);
    for (std::int32_t row = 0; row < image.grid.Height();) {
      // The last chunk takes only the rows that are left, so no read runs past the pixel area.
      const auto count = static_cast<std::int32_t>(
          std::min<std::uint64_t>(rowsPerChunk, image.grid.Height() - row));
      const std::span<std::byte> bytes(chunk.data(), stride * static_cast<std::uint64_t>(count));
      file.Read(bytes);
      for (std::int32_t i = 0; i < count; ++i, ++row) {
        CopyPixels(bytes.subspan(i * stride, layout.pixelBytes), image.grid.Row(row));
      }
    }
    return image;
  });
}

} // namespace tamblor

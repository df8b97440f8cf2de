#include "bitmap/BitmapWriter.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tamblor {

namespace {

constexpr std::int32_t kInfoHeaderSize = 40;                                 // BITMAPINFOHEADER
constexpr std::size_t kFileHeaderSize = kBitmapHeaderSize - kInfoHeaderSize; // 14

// Little-endian stores at a position that only moves forward.
class HeaderWriter {
public:
  explicit HeaderWriter(std::vector<std::byte>& bytes) : bytes_(bytes) {}

  void Put8(std::uint8_t value) { bytes_[position_++] = static_cast<std::byte>(value); }
  void Put16LE(std::uint16_t value) {
    Put8(static_cast<std::uint8_t>(value));
    Put8(static_cast<std::uint8_t>(value >> 8U));
  }
  void Put32LE(std::uint32_t value) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
      Put8(static_cast<std::uint8_t>(value >> shift));
    }
  }
  [[nodiscard]] std::size_t Position() const { return position_; }

private:
  std::vector<std::byte>& bytes_;
  std::size_t position_ = 0;
};

} // namespace

std::vector<std::byte> SerializeBitmap(const PixelGrid& grid) {
  const auto inLimits = [](std::int32_t n) { return n >= 1 && n <= kMaxBitmapDimension; };
  if (!inLimits(grid.Width()) || !inLimits(grid.Height())) {
    throw std::invalid_argument("bitmap size out of range");
  }
  // At most 32,768 rows of 98,308 bytes: no overflow in 64 bits.
  const std::uint64_t pixelBytes = 3ULL * static_cast<std::uint64_t>(grid.Width());
  const std::uint64_t stride = pixelBytes + static_cast<std::uint64_t>(RowPadding(grid.Width()));
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(grid.Height());
  const std::uint64_t fileSize = kBitmapHeaderSize + imageSize;
  if (fileSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("bitmap too large for its header"); // ReadBitmap's bfSize is signed
  }

  std::vector<std::byte> bytes(static_cast<std::size_t>(fileSize)); // pad bytes stay zero
  HeaderWriter out(bytes);
  out.Put8('B'); // bfType "BM"
  out.Put8('M');
  out.Put32LE(static_cast<std::uint32_t>(fileSize));          // bfSize
  out.Put32LE(0);                                             // bfReserved1, bfReserved2
  out.Put32LE(static_cast<std::uint32_t>(kBitmapHeaderSize)); // bfOffBits
  if (out.Position() != kFileHeaderSize) {
    throw std::logic_error("bitmap file header of the wrong size");
  }
  out.Put32LE(kInfoHeaderSize);                                   // biSize
  out.Put32LE(static_cast<std::uint32_t>(grid.Width()));          // biWidth
  out.Put32LE(static_cast<std::uint32_t>(grid.Height()));         // biHeight: bottom-up
  out.Put16LE(1);                                                 // biPlanes
  out.Put16LE(24);                                                // biBitCount
  out.Put32LE(0);                                                 // biCompression: BI_RGB
  out.Put32LE(static_cast<std::uint32_t>(imageSize));             // biSizeImage
  out.Put32LE(static_cast<std::uint32_t>(kBitmapPixelsPerMetre)); // biXPelsPerMeter
  out.Put32LE(static_cast<std::uint32_t>(kBitmapPixelsPerMetre)); // biYPelsPerMeter
  out.Put32LE(0);                                                 // biClrUsed
  out.Put32LE(0);                                                 // biClrImportant
  if (out.Position() != kBitmapHeaderSize) {
    throw std::logic_error("bitmap header of the wrong size");
  }

  // Rgb24 is blue, green, red: the file's own order.
  std::byte* row = bytes.data() + kBitmapHeaderSize;
  for (std::int32_t stored = 0; stored < grid.Height(); ++stored, row += stride) {
    std::memcpy(row, grid.Row(stored).data(), static_cast<std::size_t>(pixelBytes));
  }
  return bytes;
}

} // namespace tamblor

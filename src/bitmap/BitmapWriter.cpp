#include "bitmap/BitmapWriter.h"

#include "files/LittleEndian.h"

#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>

namespace tamblor {

namespace {

// The front of the file's bytes, filled from the start; stores past its
// end are a fault of the header's layout.
class HeaderBytes {
public:
  explicit HeaderBytes(std::span<std::byte> bytes) : bytes_(bytes) {}
  void Append(std::span<const std::byte> part) {
    if (part.size() > bytes_.size() - used_) {
      throw std::logic_error("bitmap header larger than its room");
    }
    std::memcpy(bytes_.data() + used_, part.data(), part.size());
    used_ += part.size();
  }
  [[nodiscard]] std::size_t Used() const { return used_; }

private:
  std::span<std::byte> bytes_;
  std::size_t used_ = 0;
};

} // namespace

std::vector<std::byte> SerializeBitmap(const PixelGrid& grid) {
  if (!IsBitmapDimension(grid.Width()) || !IsBitmapDimension(grid.Height())) {
    throw std::invalid_argument("bitmap size out of range");
  }
  // At most 32,768 rows of 98,308 bytes: no overflow in 64 bits.
  const std::uint64_t pixelBytes = std::uint64_t{3} * static_cast<std::uint64_t>(grid.Width());
  const std::uint64_t stride = pixelBytes + static_cast<std::uint64_t>(RowPadding(grid.Width()));
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(grid.Height());
  const std::uint64_t fileSize = kBitmapHeaderSize + imageSize;
  if (fileSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("bitmap too large for its header"); // ReadBitmap's bfSize is signed
  }

  std::vector<std::byte> bytes(static_cast<std::size_t>(fileSize)); // pad bytes stay zero
  HeaderBytes header(std::span<std::byte>(bytes).first(kBitmapHeaderSize));
  LittleEndianWriter<HeaderBytes, kBitmapHeaderSize> out(header);
  out.Put8('B'); // bfType "BM"
  out.Put8('M');
  out.Put32(static_cast<std::uint32_t>(fileSize));          // bfSize
  out.Put32(0);                                             // bfReserved1, bfReserved2
  out.Put32(static_cast<std::uint32_t>(kBitmapHeaderSize)); // bfOffBits
  out.Flush();
  if (header.Used() != kBitmapFileHeaderSize) {
    throw std::logic_error("bitmap file header of the wrong size");
  }
  out.Put32(kBitmapInfoHeaderSize);                             // biSize
  out.Put32(static_cast<std::uint32_t>(grid.Width()));          // biWidth
  out.Put32(static_cast<std::uint32_t>(grid.Height()));         // biHeight: bottom-up
  out.Put16(1);                                                 // biPlanes
  out.Put16(24);                                                // biBitCount
  out.Put32(0);                                                 // biCompression: BI_RGB
  out.Put32(static_cast<std::uint32_t>(imageSize));             // biSizeImage
  out.Put32(static_cast<std::uint32_t>(kBitmapPixelsPerMetre)); // biXPelsPerMeter
  out.Put32(static_cast<std::uint32_t>(kBitmapPixelsPerMetre)); // biYPelsPerMeter
  out.Put32(0);                                                 // biClrUsed
  out.Put32(0);                                                 // biClrImportant
  out.Flush();
  if (header.Used() != kBitmapHeaderSize) {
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

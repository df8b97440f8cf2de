#include "bitmap/BitmapWriter.h"

#include "bitmap/BitmapHeader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tamblor {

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
  const BitmapHeader header = BitmapHeader::TrueColour({
      .width = grid.Width(),
      .height = grid.Height(), // bottom-up, as the grid holds its rows
      .imageSize = static_cast<std::uint32_t>(imageSize),
      .pixelsPerMetre = kBitmapPixelsPerMetre,
  });
  std::copy(header.Bytes().begin(), header.Bytes().end(), bytes.begin());

  // Rgb24 is blue, green, red: the file's own order.
  std::byte* row = bytes.data() + kBitmapHeaderSize;
  for (std::int32_t stored = 0; stored < grid.Height(); ++stored, row += stride) {
    std::memcpy(row, grid.Row(stored).data(), static_cast<std::size_t>(pixelBytes));
  }
  return bytes;
}

} // namespace tamblor

#pragma once

// Writing a pixel grid as a bitmap file that ReadBitmap reads back as it was.

#include "bitmap/Bitmap.h"

#include <cstddef>
#include <vector>

namespace tamblor {

// Pixels a metre, both ways, that the header gives (72 dots an inch).
inline constexpr std::int32_t kBitmapPixelsPerMetre = 2835;

// Returns the bytes of a 24-bit uncompressed bitmap file of grid: the 54-byte
// header (a 40-byte BITMAPINFOHEADER, one plane, no compression, no colour
// table), then the rows bottom-up as the grid holds them (stored row 0
// first), each padded with zero bytes to a multiple of 4. bfSize is the
// file's length and biSizeImage the bytes of the rows. Throws
// std::invalid_argument for a grid outside ReadBitmap's limits: 1 to
// kMaxBitmapDimension pixels each way, a file of at most 2^31 − 1 bytes.
// Pure: writes no file.
std::vector<std::byte> SerializeBitmap(const PixelGrid& grid);

} // namespace tamblor

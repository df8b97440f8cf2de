#pragma once

// Decoding bitmap files of every depth and header into RGBA, for pictures
// that are to become the 24-bit bitmaps the tool reads.

#include "bitmap/RgbaPicture.h"

#include <cstddef>
#include <span>

namespace tamblor {

// Whether bytes start as a bitmap file does ("BM").
[[nodiscard]] bool LooksLikeBitmapFile(std::span<const std::byte> bytes);

// Decodes the whole bitmap file held in bytes. Reads 1, 4 and 8 bits per
// pixel with a palette, 16 bits (5-5-5, or bit fields such as 5-6-5), 24
// bits, and 32 bits (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS); headers of
// 12 bytes (OS/2), 40, 52, 56, 108 and 124 bytes; rows bottom-up or
// top-down. Colours are the stored values (channels wider than 8 bits give
// their high 8 bits, narrower ones are scaled to 0–255). Alpha comes from
// the alpha bits of a 32-bit or bit-field picture, except that a picture
// whose alpha is 0 everywhere is opaque (that byte is unused by the many
// programs that write it as 0); every other picture is opaque.
// Raises RaiseUnreadablePicture (program title as source) for anything
// else: a short file, an unknown header or depth, run-length (RLE) or
// embedded JPEG/PNG compression, a colour number beyond the palette, a size
// beyond CheckPictureSize (checked before allocating).
[[nodiscard]] RgbaPicture DecodeBitmapFile(std::span<const std::byte> bytes);

} // namespace tamblor

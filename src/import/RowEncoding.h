#pragma once

// Turning one pixel line into one trimmed sprite row.

#include "import/Bitmap.h"
#include "spritefile/SpriteFile.h"

#include <cstdint>
#include <span>

namespace tamblor {

// (red div 8) × 1024 + (green div 8) × 32 + (blue div 8): 0 to 32767.
[[nodiscard]] constexpr PixelWord PackRgb555(Rgb24 pixel) {
  return static_cast<PixelWord>(((pixel.red >> 3U) << 10U) | ((pixel.green >> 3U) << 5U) |
                                (pixel.blue >> 3U));
}

// 0 for a black packed mask colour, the flag bit 0x8000 for any other.
[[nodiscard]] constexpr PixelWord MaskFlag(PixelWord packedMask) {
  return packedMask == 0 ? PixelWord{0} : kMaskFlag;
}

// Whether a mask pixel marks its sprite pixel: MaskFlag(PackRgb555(mask)) != 0
// without packing, since the packed mask is 0 exactly when all three bytes
// are below 8.
[[nodiscard]] constexpr bool IsMarked(Rgb24 mask) {
  return ((mask.blue | mask.green | mask.red) & 0xF8U) != 0;
}

// Encodes imageLine with maskLine (same length n ≥ 1). A position is
// transparent when its image packs to 0x7C1F and its mask packs to 0; the
// transparent runs at both ends are left out. Returns offset = 2 × the leading
// run, length = 2 × the kept words, and the kept words (image OR mask flag).
// A wholly transparent line gives offset 2n, length 0 and no words.
SpriteRow EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine);

} // namespace tamblor

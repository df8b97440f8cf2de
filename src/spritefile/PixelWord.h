#pragma once

// The 16-bit pixel word of a sprite row, both ways: a 24-bit pixel (and its
// mask pixel) packed into a word, and a word's bits read back as a colour.

#include "bitmap/Rgb24.h"

#include <array>
#include <cstdint>

namespace tamblor {

// Bit 15 mask flag, bits 14–10 red, 9–5 green, 4–0 blue.
using PixelWord = std::uint16_t;

inline constexpr PixelWord kMaskFlag = 0x8000;

// The key colour of the game's sprites: wherever it stands, unflagged,
// nothing is drawn. A sheet cell's own key colour becomes it before packing.
inline constexpr Rgb24 kMagenta{.blue = 255, .green = 0, .red = 255};

// The mask rule: a mask pixel flags its sprite pixel when some channel is
// kMaskThreshold or more. It is the first value that packing keeps, the
// packed mask being tested against black.
inline constexpr unsigned kMaskThreshold = 8;

// (red div 8) × 1024 + (green div 8) × 32 + (blue div 8): 0 to 32767.
[[nodiscard]] constexpr PixelWord PackRgb555(Rgb24 pixel) {
  return static_cast<PixelWord>(((pixel.red >> 3U) << 10U) | ((pixel.green >> 3U) << 5U) |
                                (pixel.blue >> 3U));
}

// 0 for a black packed mask colour, the flag bit 0x8000 for any other.
[[nodiscard]] constexpr PixelWord MaskFlag(PixelWord packedMask) {
  return packedMask == 0 ? PixelWord{0} : kMaskFlag;
}

// Whether a mask pixel flags its sprite pixel: some channel is
// kMaskThreshold or more.
[[nodiscard]] constexpr bool IsMarked(Rgb24 mask) {
  return MaskFlag(PackRgb555(mask)) != 0;
}
static_assert(!IsMarked({.blue = kMaskThreshold - 1,
                         .green = kMaskThreshold - 1,
                         .red = kMaskThreshold - 1}) &&
              IsMarked({.blue = kMaskThreshold, .green = 0, .red = 0}) &&
              IsMarked({.blue = 0, .green = kMaskThreshold, .red = 0}) &&
              IsMarked({.blue = 0, .green = 0, .red = kMaskThreshold}));

// Packed magenta without the flag: nothing is drawn where it stands. With
// the flag (0xFC1F) it is an ordinary, drawn pixel.
inline constexpr PixelWord kTransparentWord = PackRgb555(kMagenta);
static_assert(kTransparentWord == 0x7C1F);

[[nodiscard]] constexpr bool HasMaskFlag(PixelWord word) {
  return (word & kMaskFlag) != 0;
}

// Red, green, blue.
using Rgb = std::array<std::uint8_t, 3>;

// The 5-bit channel v as 8 bits, its top bits repeated below: (v << 3) | (v >> 2).
// Packing the result again (dropping the low three bits) gives v back.
[[nodiscard]] constexpr std::uint8_t Expand5(unsigned v) {
  return static_cast<std::uint8_t>(((v & 31U) << 3U) | ((v & 31U) >> 2U));
}

// The colour of a pixel word, flag left aside.
[[nodiscard]] constexpr Rgb WordColour(PixelWord word) {
  return {Expand5(word >> 10U), Expand5(word >> 5U), Expand5(word)};
}

} // namespace tamblor

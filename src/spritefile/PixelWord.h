#pragma once

// The 16-bit pixel word of a sprite row and what its bits mean.

#include <array>
#include <cstdint>

namespace tamblor {

// Bit 15 mask flag, bits 14–10 red, 9–5 green, 4–0 blue.
using PixelWord = std::uint16_t;

// Packed magenta without the flag: nothing is drawn where it stands. With
// the flag (0xFC1F) it is an ordinary, drawn pixel.
inline constexpr PixelWord kTransparentWord = 0x7C1F;
inline constexpr PixelWord kMaskFlag = 0x8000;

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

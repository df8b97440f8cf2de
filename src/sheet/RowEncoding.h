#pragma once

// Turning one pixel line into one trimmed sprite row.

#include "bitmap/Bitmap.h"
#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The words of one line before trimming, into words (imageLine's size): word j
// is PackRgb555 of imageLine[j] — of magenta (255, 0, 255) instead when key is
// given and imageLine[j] equals it — with the mask flag when maskLine[j] is
// marked (IsMarked). maskLine is empty (nothing flagged) or as long as
// imageLine. Reads no byte outside the two lines; raises nothing.
void PackLine(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
              std::optional<Rgb24> key, std::span<PixelWord> words);

// PackLine one pixel at a time, as plainly as the rule reads: the reference
// the fast PackLine is checked against.
void PackLinePlain(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
                   std::optional<Rgb24> key, std::span<PixelWord> words);

// The words a row keeps: [first, end) with the transparent runs at both ends
// left out. A wholly transparent line gives first = end = its length.
struct KeptSpan {
  std::size_t first = 0;
  std::size_t end = 0;
};
[[nodiscard]] KeptSpan FindKept(std::span<const PixelWord> words);

// Makes row the row of words with kept (from FindKept) as its span: offset
// 2 × first, length 2 × (end − first), the kept words copied in. Reuses the
// storage row already has when it is large enough.
inline void SetKeptRow(SpriteRow& row, std::span<const PixelWord> words, KeptSpan kept) {
  const auto keptWords = words.subspan(kept.first, kept.end - kept.first);
  row.offset = static_cast<std::int32_t>(2 * kept.first);
  row.length = static_cast<std::int32_t>(2 * keptWords.size());
  row.pixels.assign(keptWords.begin(), keptWords.end());
}

// SetKeptRow into a new row: its vector holds exactly the kept words.
inline SpriteRow KeptRow(std::span<const PixelWord> words, KeptSpan kept) {
  SpriteRow row;
  SetKeptRow(row, words, kept);
  return row;
}

// Encodes imageLine with maskLine (same length n ≥ 1). A position is
// transparent when its image packs to 0x7C1F and its mask packs to 0; the
// transparent runs at both ends are left out. Returns offset = 2 × the leading
// run, length = 2 × the kept words, and the kept words (image OR mask flag).
// A wholly transparent line gives offset 2n, length 0 and no words.
SpriteRow EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine);

} // namespace tamblor

#pragma once

// Turning one pixel line into one trimmed sprite row.

#include "bitmap/Rgb24.h"
#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tamblor {

// The words of one line before trimming, into words (imageLine's size): word j
// is PackRgb555 of imageLine[j] — of kMagenta instead when key is given and
// imageLine[j] equals it — with MaskFlag(PackRgb555(maskLine[j])) added.
// maskLine is empty (nothing flagged) or as long as imageLine. Reads no byte
// outside the two lines; raises nothing.
void PackLine(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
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
  if (keptWords.empty()) {
    row.pixels.clear(); // the common case of a transparent line, at little cost
  } else {
    row.pixels.assign(keptWords.begin(), keptWords.end());
  }
}

// Encodes imageLine (n ≥ 1 pixels) with maskLine (empty: nothing flagged, or
// n pixels) into row, every field overwritten and its storage reused: the
// words of PackLine (key pixels as magenta when key is given), then the
// transparent runs at both ends left out — a position is transparent when
// its image packs to 0x7C1F and its mask packs to 0. Sets offset = 2 × the
// leading run, length = 2 × the kept words, and the kept words (image OR
// mask flag). A wholly transparent line gives offset 2n, length 0 and no
// words. Raises nothing but std::bad_alloc.
void EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
               std::optional<Rgb24> key, SpriteRow& row);

} // namespace tamblor

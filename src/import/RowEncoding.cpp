#include "import/RowEncoding.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace tamblor {

SpriteRow EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine) {
  assert(!imageLine.empty() && imageLine.size() == maskLine.size());
  const std::size_t n = imageLine.size();

  // Every position's word, packed once. A word equals 0x7C1F exactly when
  // its image packs to 0x7C1F and no mask flag is set: a transparent position.
  constexpr std::size_t kInlineWords = 64; // a cell's line
  std::array<PixelWord, kInlineWords> inlineWords;
  std::vector<PixelWord> heapWords;
  std::span<PixelWord> words;
  if (n <= kInlineWords) {
    words = std::span(inlineWords).first(n);
  } else {
    heapWords.resize(n);
    words = heapWords;
  }
  for (std::size_t j = 0; j < n; ++j) {
    words[j] =
        static_cast<PixelWord>(PackRgb555(imageLine[j]) | (IsMarked(maskLine[j]) ? kMaskFlag : 0U));
  }

  std::size_t first = 0;
  while (first < n && words[first] == kTransparentWord) {
    ++first;
  }
  std::size_t end = n;
  while (end > first && words[end - 1] == kTransparentWord) {
    --end;
  }

  SpriteRow row;
  row.offset = static_cast<std::int32_t>(2 * first);
  row.length = static_cast<std::int32_t>(2 * (end - first));
  row.pixels.assign(words.begin() + static_cast<std::ptrdiff_t>(first),
                    words.begin() + static_cast<std::ptrdiff_t>(end));
  return row;
}

} // namespace tamblor

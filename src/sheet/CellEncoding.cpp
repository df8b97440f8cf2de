#include "sheet/CellEncoding.h"

#include "sheet/RowEncoding.h"
#include "spritefile/SpriteSizes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tamblor {

SpriteRecord EncodeCell(const CellView& image, const CellView* mask) {
  SpriteRecord sprite;
  EncodeCell(image, mask, sprite);
  return sprite;
}

void EncodeCell(const CellView& image, const CellView* mask, SpriteRecord& sprite) {
  // Every line packed and its kept span found first (line g = 0 is the cell's
  // bottom one), so that only the rows the record keeps are made.
  std::array<std::array<PixelWord, kCellSize>, kCellSize> words;
  std::array<KeptSpan, kCellSize> kept;
  const Rgb24 key = image.KeyColour();
  for (std::int32_t g = 0; g < kCellSize; ++g) {
    PackLine(image.Line(g), mask != nullptr ? mask->Line(g) : std::span<const Rgb24>(), key,
             words[g]);
    kept[g] = FindKept(words[g]);
  }
  // Sprite row i is cell line 63 − i.
  const auto lineOfRow = [](std::int32_t i) { return kCellSize - 1 - i; };
  const auto isEmpty = [&](std::int32_t i) {
    return kept[lineOfRow(i)].first == kept[lineOfRow(i)].end;
  };

  std::vector<SpriteRow> rows = std::move(sprite.rows);
  sprite = SpriteRecord{};
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = kCellSize;
  sprite.right = 0;
  std::int32_t top = 0;
  while (top < kCellSize && isEmpty(top)) {
    ++top;
  }
  std::int32_t bottom = kCellSize;
  while (bottom > top && isEmpty(bottom - 1)) {
    --bottom;
  }
  sprite.top = top;
  sprite.bottom = bottom;
  if (top == bottom) {
    sprite.dataSize = kTrailerSize;
    rows.clear();
    sprite.rows = std::move(rows);
    return;
  }
  // Rows beyond the ones this cell needs go; the others keep their storage.
  rows.resize(static_cast<std::size_t>(bottom - top));
  for (std::int32_t i = top; i < bottom; ++i) {
    const std::int32_t g = lineOfRow(i);
    if (!isEmpty(i)) {
      sprite.left = std::min(sprite.left, static_cast<std::int32_t>(kept[g].first));
      sprite.right = std::max(sprite.right, static_cast<std::int32_t>(kept[g].end));
    }
    SetKeptRow(rows[static_cast<std::size_t>(i - top)], words[g], kept[g]);
  }
  sprite.rows = std::move(rows);
  sprite.dataSize = RowDataSize(sprite.rows);
}

void ApplyHiddenHealthBar(SpriteRecord& sprite, std::int16_t iconHeight) {
  const std::int32_t shift = iconHeight - kCellSize;
  if (shift > 0) {
    sprite.height = iconHeight;
    sprite.top += shift;
    sprite.bottom += shift;
  }
}

} // namespace tamblor

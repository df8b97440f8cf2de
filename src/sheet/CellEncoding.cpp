#include "sheet/CellEncoding.h"

#include "sheet/RowEncoding.h"
#include "spritefile/SpriteSizes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tamblor {

SpriteRecord EncodeCell(const CellView& image, const CellView* mask) {
  SpriteRecord sprite;
  EncodeCell(image, mask, sprite);
  return sprite;
}

void EncodeCell(const CellView& image, const CellView* mask, SpriteRecord& sprite) {
  std::vector<SpriteRow> rows = std::move(sprite.rows);
  rows.reserve(kCellSize);
  const Rgb24 key = image.KeyColour();
  std::int32_t left = kCellSize;
  std::int32_t right = 0;
  std::int32_t top = -1;   // the first line with words, once one is found
  std::size_t encoded = 0; // rows from top on, the one encoded last included
  std::size_t kept = 0;    // rows from top to the last one with words: bottom − top
  // Sprite row i is cell line 63 − i (line 0 is the cell's bottom one). Each
  // line is encoded into the row it becomes in the record; the empty lines
  // above the first with words all go into row 0 until that one comes.
  for (std::int32_t i = 0; i < kCellSize; ++i) {
    if (encoded == rows.size()) {
      rows.emplace_back();
    }
    SpriteRow& row = rows[encoded];
    const std::int32_t g = kCellSize - 1 - i;
    EncodeRow(image.Line(g), mask != nullptr ? mask->Line(g) : std::span<const Rgb24>(), key, row);
    const bool empty = row.length == 0;
    if (top < 0 && empty) {
      continue;
    }
    if (top < 0) {
      top = i;
    }
    ++encoded;
    if (!empty) {
      kept = encoded;
      left = std::min(left, row.offset / 2);
      right = std::max(right, (row.offset + row.length) / 2);
    }
  }
  // Rows beyond the ones this cell keeps go; the others keep their storage.
  rows.resize(kept);

  sprite = SpriteRecord{};
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = left;
  sprite.right = right;
  sprite.top = top < 0 ? kCellSize : top;
  sprite.bottom = sprite.top + static_cast<std::int32_t>(kept);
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

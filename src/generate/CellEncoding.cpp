/*
 * Turns one 64 × 64 sheet cell, with an optional mask cell, into a SpriteRecord. Each line has its
 * key colour swapped for kReplacementColour and is encoded by EncodeRow. Rows are stored top line
 * first, and empty rows at both ends are trimmed. ApplyHiddenHealthBar later moves a finished
 * record down inside a taller icon.
 */
#include "generate/CellEncoding.h"

#include "import/RowEncoding.h"
#include "import/SpriteSizes.h"

#include <algorithm>
#include <array>

namespace tamblor {

namespace {

constexpr Rgb24 kReplacementColour{.blue = 255, .green = 0, .red = 255};

} // namespace

SpriteRecord EncodeCell(const CellView& image, const CellView* mask) {
  const Rgb24 key = image.KeyColour();

  SpriteRecord sprite;
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  // left starts at the cell width and right at 0, so the min and max over the rows narrow them to
  // the drawn span.
  sprite.left = kCellSize;
  sprite.right = 0;

  std::array<Rgb24, kCellSize> imageLine{};
  std::array<Rgb24, kCellSize> maskLine{};   // stays black without a mask
  std::array<SpriteRow, kCellSize> cellRows; // index 0 is the cell's top line
  for (std::int32_t g = 0; g < kCellSize; ++g) {
    const auto sheetRow = image.Line(g);
    for (std::int32_t h = 0; h < kCellSize; ++h) {
      imageLine[h] = sheetRow[h] == key ? kReplacementColour : sheetRow[h];
    }
    if (mask != nullptr) {
      const auto maskRow = mask->Line(g);
      std::copy(maskRow.begin(), maskRow.end(), maskLine.begin());
    }
    SpriteRow row = EncodeRow(imageLine, maskLine);
    sprite.left = std::min(sprite.left, row.offset / 2);
    if (row.length != 0) {
      sprite.right = std::max(sprite.right, (row.offset + row.length) / 2);
    }
    // Line g counts from the cell's bottom, so g = 0 is stored at index 63 and g = 63 at index 0.
    cellRows[kCellSize - 1 - g] = std::move(row);
  }

  // When every row is empty, top reaches 64 and the bottom scan is skipped, so top equals bottom.
  // The record then has no rows and only the trailer as data. Otherwise row top has a length, so
  // the bottom scan stops there at the latest.
  std::int32_t top = 0;
  while (top < kCellSize && cellRows[top].length == 0) {
    ++top;
  }
  std::int32_t bottom = kCellSize;
  if (top < kCellSize) {
    while (cellRows[bottom - 1].length == 0) {
      --bottom;
    }
  }
  sprite.top = top;
  sprite.bottom = bottom;
  if (top < bottom) {
    sprite.rows.assign(std::make_move_iterator(cellRows.begin() + top),
                       std::make_move_iterator(cellRows.begin() + bottom));
    sprite.dataSize = RowDataSize(sprite.rows);
  } else {
    sprite.dataSize = kTrailerSize;
  }
  return sprite;
}

void ApplyHiddenHealthBar(SpriteRecord& sprite, std::int16_t iconHeight) {
  // Only icons taller than the cell change. With iconHeight 768 the shift is 704, so top 10 and
  // bottom 60 become 714 and 764 in a record 768 high.
  const std::int32_t shift = iconHeight - kCellSize;
  if (shift > 0) {
    sprite.height = iconHeight;
    sprite.top += shift;
    sprite.bottom += shift;
  }
}

} // namespace tamblor

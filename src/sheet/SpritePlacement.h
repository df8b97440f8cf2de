#pragma once

// Where the game places the pixel words of a sprite inside its 64 × 64 cell.
// The preview draws by it and unpacking a sprite file into a units sheet
// places by it, so the two never disagree.

#include "sheet/SheetGrid.h"
#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>

namespace tamblor {

// A sprite taller than 64 lines (a hidden health bar) shows its bottom 64
// lines: the first sprite line that lands on the cell's top line.
[[nodiscard]] constexpr std::int64_t FirstShownLine(const SpriteRecord& sprite) {
  return sprite.height > kCellSize ? std::int64_t{sprite.height} - kCellSize : 0;
}

[[nodiscard]] constexpr bool IsInCell(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kCellSize && y >= 0 && y < kCellSize;
}

// Calls visit(x, y, word) for every word of every row of sprite, x and y
// counted from the cell's top-left pixel: row r is sprite line top + r and
// word j of a row is column offset / 2 + j. Positions outside the cell
// (IsInCell false) are visited too; what to do with them is the caller's.
// 64-bit, so no value read from a file overflows.
template <typename Visit>
void ForEachPlacedWord(const SpriteRecord& sprite, Visit&& visit) {
  const std::int64_t firstLine = FirstShownLine(sprite);
  for (std::size_t r = 0; r < sprite.rows.size(); ++r) {
    const std::int64_t y = std::int64_t{sprite.top} + static_cast<std::int64_t>(r) - firstLine;
    const SpriteRow& row = sprite.rows[r];
    for (std::size_t j = 0; j < row.pixels.size(); ++j) {
      const std::int64_t x = row.offset / 2 + static_cast<std::int64_t>(j);
      visit(x, y, row.pixels[j]);
    }
  }
}

} // namespace tamblor

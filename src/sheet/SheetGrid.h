#pragma once

// Where each sprite sits on a units sheet: 9 × 9 cells of 64 × 64 pixels,
// framed and separated by one-pixel lines, 586 × 586 pixels in all. Sprite i
// is cell row i div 9, cell column i mod 9, counted from the top-left.

#include "spritefile/SpriteFileLayout.h"

#include <cstdint>

namespace tamblor {

inline constexpr int kCellsPerSide = 9;
inline constexpr std::int32_t kCellSize = 64;
inline constexpr std::int32_t kCellPitch = 65; // a cell and its one-pixel line
inline constexpr std::int32_t kSheetSide = kCellsPerSide * kCellPitch + 1; // 586
static_assert(kCellsPerSide * kCellsPerSide == kSpriteCount);

[[nodiscard]] constexpr int SpriteIndex(int cellRow, int cellColumn) {
  return kCellsPerSide * cellRow + cellColumn;
}
[[nodiscard]] constexpr int CellRowOf(int sprite) {
  return sprite / kCellsPerSide;
}
[[nodiscard]] constexpr int CellColumnOf(int sprite) {
  return sprite % kCellsPerSide;
}

// The sheet column of a cell's left pixel and the sheet line (from the top)
// of its top pixel.
[[nodiscard]] constexpr std::int32_t CellLeft(int cellColumn) {
  return 1 + kCellPitch * cellColumn;
}
[[nodiscard]] constexpr std::int32_t CellTop(int cellRow) {
  return 1 + kCellPitch * cellRow;
}

// Whether sheet column x (or line y) is one of the grid's lines.
[[nodiscard]] constexpr bool IsGridLine(std::int32_t xOrY) {
  return xOrY % kCellPitch == 0;
}

// The grid line (0, 65, 130, ...) nearest sheet column x (or line y), x >= 0.
[[nodiscard]] constexpr std::int32_t NearestGridLine(std::int32_t xOrY) {
  return (xOrY + kCellPitch / 2) / kCellPitch * kCellPitch;
}

} // namespace tamblor

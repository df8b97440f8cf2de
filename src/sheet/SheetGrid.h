#pragma once

// Where each sprite sits on a units sheet: 9 × 9 cells of 64 × 64 pixels,
// framed and separated by one-pixel lines, 586 × 586 pixels in all. Sprite i
// is cell row i div 9, cell column i mod 9, counted from the top-left.

#include "spritefile/SpriteFileLayout.h"

#include <cstdint>
#include <string>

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

// The pixel of a cell that gives the cell its key colour, the colour made
// transparent: counted from the cell's top-left pixel.
struct CellPoint {
  std::int32_t x;
  std::int32_t y;
};
inline constexpr CellPoint kKeyPixel{0, 0};

[[nodiscard]] constexpr bool IsKeyPixel(std::int64_t x, std::int64_t y) {
  return x == kKeyPixel.x && y == kKeyPixel.y;
}

// Whether sheet column x (or line y) is one of the grid's lines.
[[nodiscard]] constexpr bool IsGridLine(std::int32_t xOrY) {
  return xOrY % kCellPitch == 0;
}

// Where sheet column x (or line y), not a grid line, lies in its cell:
// 0 to kCellSize - 1 from the cell's left (or top).
[[nodiscard]] constexpr std::int32_t PlaceInCell(std::int32_t xOrY) {
  return xOrY - CellLeft(xOrY / kCellPitch);
}

// The grid line (0, 65, 130, ...) nearest sheet column x (or line y), x >= 0.
[[nodiscard]] constexpr std::int32_t NearestGridLine(std::int32_t xOrY) {
  return (xOrY + kCellPitch / 2) / kCellPitch * kCellPitch;
}

// The last grid line, the sheet's right column and bottom line.
inline constexpr std::int32_t kLastGridLine = kSheetSide - 1;

// "Unit 12: cell row 1, column 3": a unit and its place on the sheet, as the
// windows and the page name it.
[[nodiscard]] inline std::string UnitName(int sprite) {
  return "Unit " + std::to_string(sprite) + ": cell row " + std::to_string(CellRowOf(sprite)) +
         ", column " + std::to_string(CellColumnOf(sprite));
}

// "unit 12 (row 1, column 3)": the same in the middle of a message.
[[nodiscard]] inline std::string UnitInMessage(int sprite) {
  return "unit " + std::to_string(sprite) + " (row " + std::to_string(CellRowOf(sprite)) +
         ", column " + std::to_string(CellColumnOf(sprite)) + ")";
}

} // namespace tamblor

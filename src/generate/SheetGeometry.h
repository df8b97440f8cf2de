#pragma once

// Where the cells of a units sheet (or of its mask) lie, and reading such a
// bitmap with the size checks of a units sheet. Shared by the conversion and
// by the sheet check, so both look at exactly the same pixels.

#include "import/Bitmap.h"

#include <cstdint>
#include <span>
#include <string>

namespace tamblor {

inline constexpr int kCellsPerSide = 9; // cells per row and per column
inline constexpr std::int32_t kCellSize = 64;
inline constexpr std::int32_t kCellPitch = 65;     // a cell and its one-pixel line
inline constexpr std::int32_t kSheetMinSide = 586; // 9 × 65 + 1
inline constexpr std::uint64_t kSheetMinFileLength = 586ULL * 586ULL * 3ULL + 54ULL; // 1030242

// Stored row of the bottom line of cell row cellRow (0 at the top) in a
// picture of pictureHeight rows: pictures are read from their top-left corner.
[[nodiscard]] constexpr std::int32_t CellBase(std::int32_t pictureHeight, int cellRow) {
  return pictureHeight - kCellPitch * (cellRow + 1);
}

// Column of the left pixel of cell column cellColumn (0 at the left).
[[nodiscard]] constexpr std::int32_t CellLeft(int cellColumn) {
  return 1 + kCellPitch * cellColumn;
}

// The 64 pixels of line g of a cell, g = 0 its bottom line, left to right.
// The grid must be at least 586 × 586 (ReadUnitsBitmap sees to it).
[[nodiscard]] inline std::span<const Rgb24> CellLine(const PixelGrid& grid, int cellRow,
                                                     int cellColumn, std::int32_t g) {
  return grid.Row(CellBase(grid.Height(), cellRow) + g)
      .subspan(static_cast<std::size_t>(CellLeft(cellColumn)), kCellSize);
}

// The cell's key colour: its own top-left pixel.
[[nodiscard]] inline Rgb24 KeyColour(const PixelGrid& sheet, int cellRow, int cellColumn) {
  return CellLine(sheet, cellRow, cellColumn, kCellSize - 1)[0];
}

// Reads the sheet or mask at path. Raises ErrorInfo 517 "File is not a valid
// (24-bit) Test of Time units bitmap." with path as source when the file is
// shorter than 1030242 bytes (before reading it) or its picture is under
// 586 × 586; ReadBitmap's errors with path as source; the platform's
// (program title as source, 53 for a missing file) when its length cannot be
// queried.
BitmapImage ReadUnitsBitmap(const std::string& path);

} // namespace tamblor

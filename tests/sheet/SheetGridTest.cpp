/*
 * Checks the sheet-grid helpers that name each unit by its cell and place pixels within cells, key
 * pixels and grid lines, on a grid where each cell starts one pixel past a line.
 */
#include "sheet/SheetGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tamblor {
namespace {

TEST(SheetGridTest, NamesEachUnitByItsCell) {
  struct Case {
    int sprite;
    const char* name;
    const char* inMessage;
  };
  // The cases fit row = unit / 9 and column = unit % 9. For example, unit 44 is row 4, column 8,
  // and unit 80, the last, is row 8, column 8.
  for (const Case& c : {Case{0, "Unit 0: cell row 0, column 0", "unit 0 (row 0, column 0)"},
                        Case{12, "Unit 12: cell row 1, column 3", "unit 12 (row 1, column 3)"},
                        Case{44, "Unit 44: cell row 4, column 8", "unit 44 (row 4, column 8)"},
                        Case{80, "Unit 80: cell row 8, column 8", "unit 80 (row 8, column 8)"}}) {
    EXPECT_EQ(UnitName(c.sprite), c.name);
    EXPECT_EQ(UnitInMessage(c.sprite), c.inMessage);
  }
}

TEST(SheetGridTest, PlaceInCellCountsFromTheCellsFirstPixel) {
  for (int cell = 0; cell < kCellsPerSide; ++cell) {
    // For every cell, its first pixel is place 0, its last is kCellSize - 1, and the pixel after
    // that is a grid line.
    EXPECT_EQ(PlaceInCell(CellLeft(cell)), 0) << cell;
    EXPECT_EQ(PlaceInCell(CellLeft(cell) + kCellSize - 1), kCellSize - 1) << cell;
    EXPECT_TRUE(IsGridLine(CellLeft(cell) + kCellSize)) << cell;
  }
  // Cell 1 starts one pixel past the line at kCellPitch, so kCellPitch + 11 is its eleventh pixel,
  // place 10.
  EXPECT_EQ(PlaceInCell(kCellPitch + 11), 10);
}

TEST(SheetGridTest, TheKeyPixelIsTheCellsTopLeftPixel) {
  EXPECT_TRUE(IsKeyPixel(0, 0));
  EXPECT_FALSE(IsKeyPixel(1, 0));
  EXPECT_FALSE(IsKeyPixel(0, 1));
  EXPECT_FALSE(IsKeyPixel(kCellSize - 1, kCellSize - 1));
}

TEST(SheetGridTest, TheLastGridLineIsTheSheetsLastColumn) {
  EXPECT_TRUE(IsGridLine(kLastGridLine));
  EXPECT_EQ(kLastGridLine, kCellsPerSide * kCellPitch);
  // The pixel just before the closing line snaps forward to that line.
  EXPECT_EQ(NearestGridLine(kLastGridLine - 1), kLastGridLine);
}

} // namespace
} // namespace tamblor

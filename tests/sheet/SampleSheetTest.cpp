// The sample sheet: a sheet the conversion takes, laid out as the grid is,
// with its three empty cells, and a mask only in cell row 2.

#include "sheet/SampleSheet.h"

#include "bitmap/Bitmap.h"
#include "sheet/SheetGrid.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tamblor {
namespace {

constexpr Rgb24 kWhite{.blue = 255, .green = 255, .red = 255};
constexpr Rgb24 kBlack{.blue = 0, .green = 0, .red = 0};

bool Same(const Rgb24& a, const Rgb24& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Pixel (x, y) counted from the top, as the sheet is drawn.
const Rgb24& Pixel(const PixelGrid& grid, std::int32_t x, std::int32_t y) {
  return grid.At(grid.Height() - 1 - y, x);
}

// How many pixels of the cell of unit index are not white (sheet) or not
// black (mask).
int Marked(const PixelGrid& grid, int index, const Rgb24& background) {
  int count = 0;
  for (std::int32_t y = 0; y < kCellSize; ++y) {
    for (std::int32_t x = 0; x < kCellSize; ++x) {
      const Rgb24& pixel =
          Pixel(grid, CellLeft(CellColumnOf(index)) + x, CellTop(CellRowOf(index)) + y);
      count += Same(pixel, background) ? 0 : 1;
    }
  }
  return count;
}

TEST(SampleSheetTest, IsASheetOfShapesWithThreeEmptyCellsAndAMaskInRowTwo) {
  const SampleSheet sample = DrawSampleSheet();
  for (const PixelGrid* grid : {&sample.sheet, &sample.mask}) {
    EXPECT_EQ(grid->Width(), kSheetSide);
    EXPECT_EQ(grid->Height(), kSheetSide);
  }
  for (std::int32_t i = 0; i < kSheetSide; ++i) {
    for (std::int32_t line = 0; line < kSheetSide; line += kCellPitch) {
      ASSERT_TRUE(Same(Pixel(sample.sheet, line, i), kBlack)) << line << ", " << i;
      ASSERT_TRUE(Same(Pixel(sample.sheet, i, line), kBlack)) << i << ", " << line;
    }
  }
  for (int index = 0; index < kCellsPerSide * kCellsPerSide; ++index) {
    const bool empty = index == 0 || index == 40 || index == 80;
    EXPECT_EQ(Marked(sample.sheet, index, kWhite) == 0, empty) << "unit " << index;
    EXPECT_EQ(Marked(sample.mask, index, kBlack) > 0, CellRowOf(index) == 2 && !empty)
        << "unit " << index;
  }
  // Drawn the same every time.
  const SampleSheet again = DrawSampleSheet();
  for (std::int32_t row = 0; row < kSheetSide; ++row) {
    for (std::int32_t x = 0; x < kSheetSide; ++x) {
      ASSERT_TRUE(Same(sample.sheet.At(row, x), again.sheet.At(row, x)));
      ASSERT_TRUE(Same(sample.mask.At(row, x), again.mask.At(row, x)));
    }
  }
}

} // namespace
} // namespace tamblor

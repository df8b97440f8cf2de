/*
 * Draws the sample units sheet and its mask in memory. The sheet starts white with black grid
 * lines. Every cell except 0, 40 and 80 then gets a shape, whose kind, colour and size come from
 * the cell's index. The mask is black except for a stripe across the units of cell row 2. All
 * drawing goes through Pixel, which turns top-down coordinates into the grid's bottom-up rows, so
 * the two pictures line up cell for cell.
 */
#include "sheet/SampleSheet.h"

#include "sheet/SheetGrid.h"

#include <cstdint>
#include <utility>

namespace tamblor {

namespace {

constexpr Rgb24 kWhite{.blue = 255, .green = 255, .red = 255};
constexpr Rgb24 kBlack{.blue = 0, .green = 0, .red = 0};

// Indexed by (cell row + cell column) mod 8, so side-by-side cells always differ in colour.
constexpr Rgb24 kPalette[] = {
    {.blue = 40, .green = 40, .red = 200},  {.blue = 40, .green = 160, .red = 40},
    {.blue = 200, .green = 80, .red = 30},  {.blue = 30, .green = 190, .red = 230},
    {.blue = 160, .green = 40, .red = 150}, {.blue = 180, .green = 170, .red = 30},
    {.blue = 60, .green = 110, .red = 240}, {.blue = 90, .green = 90, .red = 90},
};

enum class Shape { Disc, Square, Triangle, Diamond, Ring };

bool Inside(Shape shape, int dx, int dy, int r) {
  const int ax = dx < 0 ? -dx : dx;
  const int ay = dy < 0 ? -dy : dy;
  switch (shape) {
  case Shape::Disc:
    return dx * dx + dy * dy <= r * r;
  case Shape::Square:
    // The half-side is r × 4 / 5 rounded down: r = 12 gives 9, a 19-pixel square.
    return ax <= r * 4 / 5 && ay <= r * 4 / 5;
  case Shape::Triangle:
    // The apex is at dy = −r, and the shape widens to a half-width of r at dy = r.
    return dy >= -r && dy <= r && 2 * ax <= dy + r;
  case Shape::Diamond:
    return ax + ay <= r;
  case Shape::Ring:
    // Lies between radius r / 2 (integer division) and r: with r = 12, the hole has radius 6.
    return dx * dx + dy * dy <= r * r && dx * dx + dy * dy >= (r / 2) * (r / 2);
  }
  return false;
}

// The hole in the middle of a ring.
bool InsideHole(Shape shape, int dx, int dy, int r) {
  return shape == Shape::Ring && dx * dx + dy * dy < (r / 2) * (r / 2);
}

Rgb24 Darker(Rgb24 colour) {
  return {.blue = static_cast<std::uint8_t>(colour.blue / 2),
          .green = static_cast<std::uint8_t>(colour.green / 2),
          .red = static_cast<std::uint8_t>(colour.red / 2)};
}

// Halfway to white: never white, the cells' key colour, nor near magenta.
Rgb24 Paler(Rgb24 colour) {
  return {.blue = static_cast<std::uint8_t>((colour.blue + 255) / 2),
          .green = static_cast<std::uint8_t>((colour.green + 255) / 2),
          .red = static_cast<std::uint8_t>((colour.red + 255) / 2)};
}

// A sheet-sized picture of one colour. The grid stores the bottom row first;
// Pixel below counts from the top, as one draws.
PixelGrid FilledSheet(Rgb24 fill) {
  PixelGrid grid(kSheetSide, kSheetSide);
  for (std::int32_t row = 0; row < kSheetSide; ++row) {
    for (Rgb24& pixel : grid.Row(row)) {
      pixel = fill;
    }
  }
  return grid;
}

Rgb24& Pixel(PixelGrid& grid, std::int32_t x, std::int32_t y) {
  // Row 0 is the bottom, so y = 0 maps to row Height − 1, which is 585.
  return grid.At(grid.Height() - 1 - y, x);
}

// Pixel (x, y) of cell `index` (0 to 80), from the cell's top-left corner.
Rgb24& CellPixel(PixelGrid& grid, int index, std::int32_t x, std::int32_t y) {
  return Pixel(grid, CellLeft(CellColumnOf(index)) + x, CellTop(CellRowOf(index)) + y);
}

} // namespace

SampleSheet DrawSampleSheet() {
  PixelGrid sheet = FilledSheet(kWhite);
  // Lines fall at 0, 65, …, 585: ten each way, the last being the sheet's right column and bottom
  // line.
  for (std::int32_t line = 0; line < kSheetSide; line += kCellPitch) {
    for (std::int32_t i = 0; i < kSheetSide; ++i) {
      Pixel(sheet, line, i) = kBlack;
      Pixel(sheet, i, line) = kBlack;
    }
  }
  PixelGrid mask = FilledSheet(kBlack);
  for (int i = 0; i < kCellsPerSide * kCellsPerSide; ++i) {
    if (i % 40 == 0) {
      continue; // three empty cells: 0, 40 and 80
    }
    const auto shape = static_cast<Shape>(i % 5);
    const Rgb24 colour = kPalette[(CellRowOf(i) + CellColumnOf(i)) % 8];
    const int r = 12 + (i % 4) * 4;
    const int cx = 32;
    const int cy = 63 - r - 2; // standing on the cell's bottom, as units do
    for (int y = 0; y < kCellSize; ++y) {
      for (int x = 0; x < kCellSize; ++x) {
        if (InsideHole(shape, x - cx, y - cy, r)) {
          CellPixel(sheet, i, x, y) = Paler(colour);
          continue;
        }
        if (!Inside(shape, x - cx, y - cy, r)) {
          continue;
        }
        // A pixel is outline when any of its four neighbours falls outside the shape, so a ring's
        // inner rim is darkened too.
        const bool edge =
            !Inside(shape, x - cx - 1, y - cy, r) || !Inside(shape, x - cx + 1, y - cy, r) ||
            !Inside(shape, x - cx, y - cy - 1, r) || !Inside(shape, x - cx, y - cy + 1, r);
        CellPixel(sheet, i, x, y) = edge ? Darker(colour) : colour;
        // Only sprites 18 to 26 get mask pixels: a seven-line stripe of the shape itself, with the
        // hole left out by the continue above.
        if (CellRowOf(i) == 2 && y - cy >= -3 && y - cy <= 3) {
          CellPixel(mask, i, x, y) = kWhite;
        }
      }
    }
  }
  return {std::move(sheet), std::move(mask)};
}

} // namespace tamblor

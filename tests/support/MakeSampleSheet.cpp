// Draws the sample units sheet behind the README's preview picture:
// simple coloured shapes, some cells left empty, and a mask that marks a
// stripe of the units in cell row 2.
//
// Usage: tamblor-sample-sheet FOLDER   (writes FOLDER/units.bmp and FOLDER/units_mask.bmp)

#include "support/BitmapWriter.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

namespace {

using tamblor::Rgb24;
using tamblor::test::Picture;
using tamblor::test::UnitsSheet;

// Colours are chosen by (row + column) % 8, so each cell differs in colour from the cell to its
// left and the cell above.
constexpr Rgb24 kPalette[] = {
    {.blue = 40, .green = 40, .red = 200},  {.blue = 40, .green = 160, .red = 40},
    {.blue = 200, .green = 80, .red = 30},  {.blue = 30, .green = 190, .red = 230},
    {.blue = 160, .green = 40, .red = 150}, {.blue = 180, .green = 170, .red = 30},
    {.blue = 60, .green = 110, .red = 240}, {.blue = 90, .green = 90, .red = 90},
};

enum class Shape { Disc, Square, Triangle, Diamond, Ring };

// Tests the offset (dx, dy) from a shape's centre against size r. A Square with r = 12 has a
// half-side of 12 * 4 / 5 = 9 under integer division.
bool Inside(Shape shape, int dx, int dy, int r) {
  const int ax = dx < 0 ? -dx : dx;
  const int ay = dy < 0 ? -dy : dy;
  switch (shape) {
  case Shape::Disc:
    return dx * dx + dy * dy <= r * r;
  case Shape::Square:
    return ax <= r * 4 / 5 && ay <= r * 4 / 5;
  case Shape::Triangle:
    // The apex is at dy = -r and the base is at dy = r, with half-width r. At dy = 0 the
    // half-width is r / 2.
    return dy >= -r && dy <= r && 2 * ax <= dy + r;
  case Shape::Diamond:
    return ax + ay <= r;
  case Shape::Ring:
    // A Ring is a Disc with the pixels inside radius r / 2 left out.
    return dx * dx + dy * dy <= r * r && dx * dx + dy * dy >= (r / 2) * (r / 2);
  }
  return false;
}

// Halves each channel, giving the darker outline colour.
Rgb24 Darker(Rgb24 colour) {
  return {.blue = static_cast<std::uint8_t>(colour.blue / 2),
          .green = static_cast<std::uint8_t>(colour.green / 2),
          .red = static_cast<std::uint8_t>(colour.red / 2)};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamblor-sample-sheet FOLDER\n";
    // Returns 2 for wrong usage and 1 when a file cannot be written.
    return 2;
  }
  const std::string folder = argv[1];
  UnitsSheet sheet;
  Picture mask(586, 586, tamblor::test::kBlack);
  for (int i = 0; i < 81; ++i) {
    if (i % 40 == 0) {
      continue; // three empty cells: 0, 40 and 80
    }
    const auto shape = static_cast<Shape>(i % 5);
    const Rgb24 colour = kPalette[(i / 9 + i % 9) % 8];
    // r runs through 12, 16, 20 and 24 as i % 4 goes from 0 to 3.
    const int r = 12 + (i % 4) * 4;
    const int cx = 32;
    // The shape's lowest row is cy + r = 61, so it stands two pixels above the cell's bottom row,
    // 63.
    const int cy = 63 - r - 2; // standing on the cell's bottom, as units do
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (!Inside(shape, x - cx, y - cy, r)) {
          continue;
        }
        // A pixel is drawn as edge when any of its four neighbours falls outside the shape.
        const bool edge =
            !Inside(shape, x - cx - 1, y - cy, r) || !Inside(shape, x - cx + 1, y - cy, r) ||
            !Inside(shape, x - cx, y - cy - 1, r) || !Inside(shape, x - cx, y - cy + 1, r);
        sheet.Cell(i, x, y) = edge ? Darker(colour) : colour;
        // Only shape pixels of cell row 2 (cells 18 to 26) within three rows of cy are marked. The
        // mask is a plain Picture, so this repeats Cell's mapping by hand.
        if (i / 9 == 2 && y - cy >= -3 && y - cy <= 3) {
          mask.At(1 + 65 * (i % 9) + x, 1 + 65 * (i / 9) + y) = tamblor::test::kWhite;
        }
      }
    }
  }
  try {
    tamblor::test::WriteBitmap(folder + "/units.bmp", sheet.Pixels());
    tamblor::test::WriteBitmap(folder + "/units_mask.bmp", mask);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}

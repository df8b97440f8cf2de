#pragma once

// Looking at a units sheet for what a modder would not want in the sprite
// file, without converting it or writing anything.

#include "bitmap/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tamblor {

enum class SheetWarningKind {
  MaskSize,        // the mask's picture is not the sheet's size
  GridOffset,      // the grid lines lie some pixels away from where the cells are read
  GridLineAside,   // a grid line missing from its place is drawn a few pixels aside
  LineBesideGrid,  // a line in the grid's colour a few pixels from a grid line in place
  NearMagenta,     // pixels other than the key colour that pack to 0x7C1F: they vanish
  KeyColourInside, // key-coloured pixels between visible pixels of their line: they vanish
};

// How much a finding weighs. An error is certain harm: the conversion fails
// or the picture comes out other than drawn. A note may be meant (a hole in
// a unit left in the key colour on purpose, a ground line beside the grid,
// a mask larger than the sheet), so it is left to the modder.
enum class SheetFindingSeverity {
  Error,
  Note,
};

constexpr SheetFindingSeverity SeverityOf(SheetWarningKind kind) {
  switch (kind) {
  case SheetWarningKind::GridOffset:
  case SheetWarningKind::GridLineAside:
  case SheetWarningKind::NearMagenta:
    return SheetFindingSeverity::Error;
  case SheetWarningKind::MaskSize:
  case SheetWarningKind::LineBesideGrid:
  case SheetWarningKind::KeyColourInside:
    return SheetFindingSeverity::Note;
  }
  return SheetFindingSeverity::Error;
}

// How far from a grid line a line in the grid's colour may lie and still be
// taken for a grid line (drawn aside, or doubled); farther off it is a line
// of the units drawn there.
inline constexpr std::int32_t kNearGridLine = 3;

struct SheetWarning {
  SheetWarningKind kind = SheetWarningKind::NearMagenta;
  int sprite = -1; // 9 × cellRow + cellColumn; -1 for MaskSize and the grid's kinds
  int cellRow = 0;
  int cellColumn = 0;
  int count = 0;      // NearMagenta, KeyColourInside: how many pixels
  std::int32_t x = 0; // the first of them in reading order, counted from the
  std::int32_t y = 0; // cell's top-left pixel
  Rgb24 colour{};     // and its colour
  // NearMagenta: these pixels are all that is drawn in the cell, so its
  // sprite comes out empty.
  bool cellComesOutEmpty = false;
  // GridOffset: how many pixels right (negative: left) of and below
  // (negative: above) the columns and lines 0, 65, 130, ... the grid lies.
  std::int32_t gridRight = 0;
  std::int32_t gridDown = 0;
  // GridLineAside, LineBesideGrid: the line runs down sheet column x =
  // lineAt (lineIsColumn) or along sheet line y = lineAt, inside the cells
  // of column or row (lineAt - 1) / 65, at most kNearGridLine pixels from
  // the grid's line NearestGridLine(lineAt): missing (GridLineAside, the
  // line was likely meant to be it) or in place (LineBesideGrid).
  bool lineIsColumn = false;
  std::int32_t lineAt = 0;
  // MaskSize: the two pictures' sizes.
  std::int32_t sheetWidth = 0;
  std::int32_t sheetHeight = 0;
  std::int32_t maskWidth = 0;
  std::int32_t maskHeight = 0;
};

struct SheetCheckResult {
  std::vector<SheetWarning> warnings;
  // Sprites (ascending) whose cell is blank: every pixel is the key colour
  // and the mask marks none. Unused slots, not faults.
  std::vector<int> blankCells;
};

// Reads the sheet at unitsPath and, unless maskPath is empty, the mask at
// maskPath, exactly as GenerateSpriteFile does (same checks, same cells: both
// pictures from their own top-left corner), and returns the
// warnings and the blank cells. Warnings: MaskSize first; then either one
// GridOffset, when the sheet's grid lines are found consistently at another
// offset than the one the cells are read at (the cells are then not looked
// at: their warnings would only be about the lines), or a GridLineAside or
// LineBesideGrid for each lone line in the grid's colour drawn at most
// kNearGridLine pixels from a grid line of a grid otherwise in place
// (columns first, left to right, then lines, top to bottom), followed by
// the cells in sprite order, each with NearMagenta and KeyColourInside in
// that order. A pixel
// that the mask marks is never warned about: the conversion keeps it.
// Raises what CellRowReader and its reads raise, always with the path of the
// file concerned as source (53 for a missing sheet names it, not the
// program). Writes nothing.
//
// Memory: a row of cells of each picture, as the conversion reads them, and
// the top 618 lines of the sheet about 1 MiB at a time for the grid's place;
// never a whole picture.
SheetCheckResult CheckUnitsSheet(const std::string& unitsPath, const std::string& maskPath);

} // namespace tamblor

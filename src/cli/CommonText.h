#pragma once

// Words that several subcommands print, in their messages and their help,
// made from the constants they speak of.

#include "command/OutputName.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/SheetGrid.h"
#include "sheet/SheetText.h"

#include <string>

namespace tamblor {

// The key colour that unpack and template fill every cell with
// (kUnpackKeyColour), which convert makes transparent.
inline constexpr const char* kKeyColourText = "magenta (255, 0, 255)";

// "586 x 586 pixels": the size of a sheet.
inline std::string SheetSizeText() {
  std::string text = std::to_string(kSheetSide);
  text += " x ";
  text += std::to_string(kSheetSide);
  text += " pixels";
  return text;
}

// "64 x 64 pixels": the size of a cell.
inline std::string CellSizeText() {
  return CellSidesText() + " pixels";
}

// "9 x 9 cells of 64 x 64 pixels": how a sheet is laid out.
inline std::string GridText() {
  std::string text = std::to_string(kCellsPerSide);
  text += " x ";
  text += std::to_string(kCellsPerSide);
  text += " cells of ";
  text += CellSizeText();
  return text;
}

// "The sprite file, e.g. Static.spr": the help of a sprite file argument.
inline std::string SpriteFileArgumentText() {
  std::string text = "The sprite file, e.g. ";
  text += kOutputFileName;
  return text;
}

// " (default 768)": how the help of --height ends.
inline std::string DefaultHeightText() {
  std::string text = " (default ";
  text += std::to_string(kDefaultIconHeight);
  text += ')';
  return text;
}

} // namespace tamblor

#pragma once

// Looking at a units sheet for what a modder would not want in the sprite
// file, without converting it or writing anything.

#include <cstdint>
#include <string>
#include <vector>

namespace tamblor {

enum class SheetWarningKind {
  MaskSize,        // the mask's picture is not the sheet's size
  EmptyCell,       // the cell has no pixel that stays visible
  NearMagenta,     // pixels other than the key colour that pack to 0x7C1F: they vanish
  KeyColourInside, // key-coloured pixels between visible pixels of their line: they vanish
};

struct SheetWarning {
  SheetWarningKind kind = SheetWarningKind::EmptyCell;
  int sprite = -1; // 9 × cellRow + cellColumn; -1 for MaskSize
  int cellRow = 0;
  int cellColumn = 0;
  int count = 0;      // NearMagenta, KeyColourInside: how many pixels
  std::int32_t x = 0; // the first of them in reading order, counted from the
  std::int32_t y = 0; // cell's top-left pixel
  // MaskSize: the two pictures' sizes.
  std::int32_t sheetWidth = 0;
  std::int32_t sheetHeight = 0;
  std::int32_t maskWidth = 0;
  std::int32_t maskHeight = 0;
};

// Reads the sheet at unitsPath and, unless maskPath is empty, the mask at
// maskPath, exactly as GenerateSpriteFile does (same checks and errors, same
// cells: both pictures from their own top-left corner), and returns the
// warnings: MaskSize first, then the cells in sprite order, each with
// EmptyCell, NearMagenta and KeyColourInside in that order. A pixel that the
// mask marks is never warned about: the conversion keeps it. Writes nothing.
std::vector<SheetWarning> CheckUnitsSheet(const std::string& unitsPath,
                                          const std::string& maskPath);

} // namespace tamblor

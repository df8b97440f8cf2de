#include "generate/SheetCheck.h"

#include "generate/SheetGeometry.h"
#include "import/RowEncoding.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tamblor {

namespace {

struct PixelCount {
  int count = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;

  void Add(std::int32_t atX, std::int32_t atY) {
    if (count++ == 0) {
      x = atX;
      y = atY;
    }
  }
};

SheetWarning CellWarning(SheetWarningKind kind, int cellRow, int cellColumn,
                         const PixelCount& pixels = {}) {
  SheetWarning warning;
  warning.kind = kind;
  warning.sprite = SpriteIndex(cellRow, cellColumn);
  warning.cellRow = cellRow;
  warning.cellColumn = cellColumn;
  warning.count = pixels.count;
  warning.x = pixels.x;
  warning.y = pixels.y;
  return warning;
}

void CheckCell(const PixelGrid& sheet, const PixelGrid* mask, int cellRow, int cellColumn,
               std::vector<SheetWarning>& warnings) {
  const CellView cell = SheetCell(sheet, cellRow, cellColumn);
  const Rgb24 key = cell.KeyColour();
  PixelCount nearMagenta;
  PixelCount keyInside;
  bool empty = true;
  for (std::int32_t y = 0; y < kCellSize; ++y) {
    const std::int32_t g = kCellSize - 1 - y;
    const auto image = cell.Line(g);
    std::array<bool, kCellSize> masked{};
    if (mask != nullptr) {
      const auto maskLine = SheetCell(*mask, cellRow, cellColumn).Line(g);
      for (std::int32_t h = 0; h < kCellSize; ++h) {
        masked[h] = IsMarked(maskLine[h]);
      }
    }
    // What the conversion makes of each position: transparent unless masked
    // when it is the key colour or packs to the transparent word.
    std::array<bool, kCellSize> visible{};
    std::int32_t first = kCellSize;
    std::int32_t last = -1;
    for (std::int32_t h = 0; h < kCellSize; ++h) {
      visible[h] = masked[h] || (image[h] != key && PackRgb555(image[h]) != kTransparentWord);
      if (visible[h]) {
        first = std::min(first, h);
        last = h;
      }
    }
    empty = empty && last < 0;
    for (std::int32_t h = 0; h < kCellSize; ++h) {
      if (visible[h]) {
        continue;
      }
      if (image[h] != key) {
        nearMagenta.Add(h, y);
      } else if (h > first && h < last) {
        keyInside.Add(h, y);
      }
    }
  }
  if (empty) {
    warnings.push_back(CellWarning(SheetWarningKind::EmptyCell, cellRow, cellColumn));
  }
  if (nearMagenta.count > 0) {
    warnings.push_back(
        CellWarning(SheetWarningKind::NearMagenta, cellRow, cellColumn, nearMagenta));
  }
  if (keyInside.count > 0) {
    warnings.push_back(
        CellWarning(SheetWarningKind::KeyColourInside, cellRow, cellColumn, keyInside));
  }
}

} // namespace

std::vector<SheetWarning> CheckUnitsSheet(const std::string& unitsPath,
                                          const std::string& maskPath) {
  const BitmapImage sheet = ReadUnitsBitmap(unitsPath);
  std::optional<BitmapImage> mask;
  if (!maskPath.empty()) {
    mask = ReadUnitsBitmap(maskPath);
  }

  std::vector<SheetWarning> warnings;
  if (mask &&
      (mask->grid.Width() != sheet.grid.Width() || mask->grid.Height() != sheet.grid.Height())) {
    SheetWarning warning;
    warning.kind = SheetWarningKind::MaskSize;
    warning.sheetWidth = sheet.grid.Width();
    warning.sheetHeight = sheet.grid.Height();
    warning.maskWidth = mask->grid.Width();
    warning.maskHeight = mask->grid.Height();
    warnings.push_back(warning);
  }
  for (int cellRow = 0; cellRow < kCellsPerSide; ++cellRow) {
    for (int cellColumn = 0; cellColumn < kCellsPerSide; ++cellColumn) {
      CheckCell(sheet.grid, mask ? &mask->grid : nullptr, cellRow, cellColumn, warnings);
    }
  }
  return warnings;
}

} // namespace tamblor

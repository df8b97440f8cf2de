#include "generate/SheetCheck.h"

#include "generate/SheetGeometry.h"
#include "import/RowEncoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace tamblor {

namespace {

struct PixelCount {
  int count = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  Rgb24 colour{};

  void Add(std::int32_t atX, std::int32_t atY, Rgb24 pixel) {
    if (count++ == 0) {
      x = atX;
      y = atY;
      colour = pixel;
    }
  }
};

SheetWarning CellWarning(SheetWarningKind kind, int cellRow, int cellColumn,
                         const PixelCount& pixels) {
  SheetWarning warning;
  warning.kind = kind;
  warning.sprite = SpriteIndex(cellRow, cellColumn);
  warning.cellRow = cellRow;
  warning.cellColumn = cellColumn;
  warning.count = pixels.count;
  warning.x = pixels.x;
  warning.y = pixels.y;
  warning.colour = pixels.colour;
  return warning;
}

// Line y of a picture, counted from its top.
std::span<const Rgb24> TopLine(const PixelGrid& grid, std::int32_t y) {
  return grid.Row(grid.Height() - 1 - y);
}

// A grid line is told from the inside of a cell over the sheet's middle,
// lines (or columns) 66 to 519: a grid moved by less than half a cell still
// covers it, and it crosses at least six lines of the other direction, which
// a column inside a cell meets as another colour than its own.
constexpr std::int32_t kProbeFirst = kCellPitch + 1;
constexpr std::int32_t kProbeLast = kSheetSide - kCellPitch - 2;
constexpr std::int32_t kMaxShift = kCellPitch / 2;
// Of the 9 or 10 lines of a moved grid inside the picture, this many must be
// found: a few may be painted over.
constexpr int kMinLinesFound = 8;

bool ColumnIsLineLike(const PixelGrid& grid, std::int32_t x) {
  const Rgb24 first = TopLine(grid, kProbeFirst)[x];
  for (std::int32_t y = kProbeFirst + 1; y <= kProbeLast; ++y) {
    if (TopLine(grid, y)[x] != first) {
      return false;
    }
  }
  return true;
}

bool RowIsLineLike(const PixelGrid& grid, std::int32_t y) {
  const auto line = TopLine(grid, y).subspan(kProbeFirst, kProbeLast - kProbeFirst + 1);
  return std::all_of(line.begin(), line.end(), [&](Rgb24 pixel) { return pixel == line[0]; });
}

// How far (-32 to 32) the grid's lines along one direction lie from 0, 65,
// 130, ...: the lines 65k + shift are counted for every shift, and a shift
// other than 0 is returned only when nearly all its lines are found and no
// other shift, 0 included, has even half of its own. Otherwise 0: the lines
// are where they are read, or there is no clear grid (no lines, one colour
// everywhere), which the cells' own warnings are left to show.
template <typename LineLike>
std::int32_t LineShift(std::int32_t extent, LineLike lineLike) {
  std::array<int, kCellPitch> found{};
  std::array<int, kCellPitch> possible{};
  for (std::int32_t shift = -kMaxShift; shift <= kMaxShift; ++shift) {
    const auto residue = static_cast<std::size_t>((shift + kCellPitch) % kCellPitch);
    for (std::int32_t line = 0; line <= kCellsPerSide; ++line) {
      const std::int32_t at = kCellPitch * line + shift;
      if (at >= 0 && at < extent) {
        ++possible[residue];
        found[residue] += lineLike(at) ? 1 : 0;
      }
    }
  }
  const auto best =
      static_cast<std::size_t>(std::max_element(found.begin() + 1, found.end()) - found.begin());
  if (found[best] < kMinLinesFound) {
    return 0;
  }
  for (std::size_t residue = 0; residue < found.size(); ++residue) {
    if (residue != best && 2 * found[residue] >= possible[residue]) {
      return 0;
    }
  }
  const auto shift = static_cast<std::int32_t>(best);
  return shift <= kMaxShift ? shift : shift - kCellPitch;
}

std::optional<SheetWarning> CheckGridOffset(const PixelGrid& sheet) {
  SheetWarning warning;
  warning.kind = SheetWarningKind::GridOffset;
  warning.gridRight =
      LineShift(sheet.Width(), [&](std::int32_t x) { return ColumnIsLineLike(sheet, x); });
  warning.gridDown =
      LineShift(sheet.Height(), [&](std::int32_t y) { return RowIsLineLike(sheet, y); });
  if (warning.gridRight == 0 && warning.gridDown == 0) {
    return std::nullopt;
  }
  return warning;
}

void CheckCell(const PixelGrid& sheet, const PixelGrid* mask, int cellRow, int cellColumn,
               SheetCheckResult& result) {
  const CellView cell = SheetCell(sheet, cellRow, cellColumn);
  const Rgb24 key = cell.KeyColour();
  PixelCount nearMagenta;
  PixelCount keyInside;
  bool blank = true;
  bool anyVisible = false;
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
      blank = blank && !masked[h] && image[h] == key;
      visible[h] = masked[h] || (image[h] != key && PackRgb555(image[h]) != kTransparentWord);
      if (visible[h]) {
        first = std::min(first, h);
        last = h;
      }
    }
    anyVisible = anyVisible || last >= 0;
    for (std::int32_t h = 0; h < kCellSize; ++h) {
      if (visible[h]) {
        continue;
      }
      if (image[h] != key) {
        nearMagenta.Add(h, y, image[h]);
      } else if (h > first && h < last) {
        keyInside.Add(h, y, image[h]);
      }
    }
  }
  if (blank) {
    result.blankCells.push_back(SpriteIndex(cellRow, cellColumn));
    return;
  }
  if (nearMagenta.count > 0) {
    // A drawn cell with nothing visible is always this case (an unmarked
    // pixel other than the key colour vanishes only by packing to 0x7C1F),
    // so it is said here rather than in a second warning about the same
    // pixels.
    SheetWarning warning =
        CellWarning(SheetWarningKind::NearMagenta, cellRow, cellColumn, nearMagenta);
    warning.cellComesOutEmpty = !anyVisible;
    result.warnings.push_back(warning);
  }
  if (keyInside.count > 0) {
    result.warnings.push_back(
        CellWarning(SheetWarningKind::KeyColourInside, cellRow, cellColumn, keyInside));
  }
}

} // namespace

SheetCheckResult CheckUnitsSheet(const std::string& unitsPath, const std::string& maskPath) {
  const BitmapImage sheet = ReadUnitsBitmap(unitsPath);
  std::optional<BitmapImage> mask;
  if (!maskPath.empty()) {
    mask = ReadUnitsBitmap(maskPath);
  }

  SheetCheckResult result;
  if (mask &&
      (mask->grid.Width() != sheet.grid.Width() || mask->grid.Height() != sheet.grid.Height())) {
    SheetWarning warning;
    warning.kind = SheetWarningKind::MaskSize;
    warning.sheetWidth = sheet.grid.Width();
    warning.sheetHeight = sheet.grid.Height();
    warning.maskWidth = mask->grid.Width();
    warning.maskHeight = mask->grid.Height();
    result.warnings.push_back(warning);
  }
  if (const std::optional<SheetWarning> offset = CheckGridOffset(sheet.grid)) {
    result.warnings.push_back(*offset);
    return result;
  }
  for (int cellRow = 0; cellRow < kCellsPerSide; ++cellRow) {
    for (int cellColumn = 0; cellColumn < kCellsPerSide; ++cellColumn) {
      CheckCell(sheet.grid, mask ? &mask->grid : nullptr, cellRow, cellColumn, result);
    }
  }
  return result;
}

} // namespace tamblor

#include "sheet/SheetCheck.h"

#include "errors/ErrorInfo.h"
#include "sheet/RowEncoding.h"
#include "sheet/UnitsBitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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
// The lines looked for lie at 65k + shift, k <= 9 and shift <= 32: within
// the first 618 columns and lines, whatever the picture's size.
constexpr std::int32_t kProbeExtent = kCellPitch * kCellsPerSide + kMaxShift + 1;
// The picture's top lines are read about this many bytes at a time (at least
// a line), so a sheet of any width is probed in little memory.
constexpr std::int64_t kProbeReadBytes = std::int64_t{1} << 20U;

// Which of a picture's first columns (or lines) look like grid lines: one
// colour over lines (or columns) kProbeFirst to kProbeLast; and that colour.
struct ProbedLines {
  std::vector<bool> uniform;
  std::vector<Rgb24> colour; // where uniform

  [[nodiscard]] bool LineLike(std::int32_t at) const {
    return at >= 0 && static_cast<std::size_t>(at) < uniform.size() &&
           uniform[static_cast<std::size_t>(at)];
  }
  [[nodiscard]] bool LineOf(std::int32_t at, Rgb24 wanted) const {
    return LineLike(at) && colour[static_cast<std::size_t>(at)] == wanted;
  }
};

struct LineProbe {
  ProbedLines columns; // from the left, up to kProbeExtent
  ProbedLines lines;   // from the top, up to kProbeExtent
};

// Reads the picture's top lines, up to kProbeExtent, a few at a time, and
// keeps only whether each of its first columns and lines looks like a grid
// line.
LineProbe ProbeLines(BitmapRows& file) {
  const std::int32_t height = file.Header().Height();
  const std::int32_t width = file.Header().Width();
  LineProbe probe;
  if (width <= kProbeLast || height <= kProbeLast) {
    return probe; // saved again smaller since it was checked: no grid to find
  }
  const std::int32_t extentX = std::min(width, kProbeExtent);
  const std::int32_t extentY = std::min(height, kProbeExtent);
  probe.columns.uniform.assign(static_cast<std::size_t>(extentX), true);
  probe.columns.colour.assign(static_cast<std::size_t>(extentX), Rgb24{});
  probe.lines.uniform.assign(static_cast<std::size_t>(extentY), false);
  probe.lines.colour.assign(static_cast<std::size_t>(extentY), Rgb24{});
  std::vector<Rgb24>& first = probe.columns.colour;
  const std::int64_t lineBytes = 3 * std::int64_t{width} + 3; // pad bytes included, at most
  const auto step =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(kProbeReadBytes / lineBytes, 1, extentY));
  PixelGrid rows;
  for (std::int32_t top = 0; top < extentY; top += step) {
    const std::int32_t count = std::min(step, extentY - top);
    if (rows.Height() != count) {
      rows = file.MakeRows(count);
    }
    // Lines top to top + count − 1 are stored rows height − top − 1 down.
    file.Read(height - top - count, rows);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t y = top + i;
      const auto line = rows.Row(count - 1 - i);
      const auto middle = line.subspan(kProbeFirst, kProbeLast - kProbeFirst + 1);
      probe.lines.uniform[static_cast<std::size_t>(y)] = std::all_of(
          middle.begin(), middle.end(), [&](Rgb24 pixel) { return pixel == middle[0]; });
      probe.lines.colour[static_cast<std::size_t>(y)] = middle[0];
      if (y < kProbeFirst || y > kProbeLast) {
        continue;
      }
      for (std::size_t x = 0; x < first.size(); ++x) {
        if (y == kProbeFirst) {
          first[x] = line[x];
        } else if (line[x] != first[x]) {
          probe.columns.uniform[x] = false;
        }
      }
    }
  }
  return probe;
}

// For each shift (as its residue modulo 65), how many of the lines
// 65k + shift lie in the picture and how many of them look like grid lines.
struct LinesByShift {
  std::array<int, kCellPitch> found{};
  std::array<int, kCellPitch> possible{};

  // Whether the lines of shift residue are a clear grid: nearly all found,
  // and no other shift has even half of its own.
  [[nodiscard]] bool ClearGridAt(std::size_t residue) const {
    if (found[residue] < kMinLinesFound) {
      return false;
    }
    for (std::size_t other = 0; other < found.size(); ++other) {
      if (other != residue && 2 * found[other] >= possible[other]) {
        return false;
      }
    }
    return true;
  }
};

template <typename LineLike>
LinesByShift CountLines(std::int32_t extent, LineLike lineLike) {
  LinesByShift lines;
  for (std::int32_t shift = -kMaxShift; shift <= kMaxShift; ++shift) {
    const auto residue = static_cast<std::size_t>((shift + kCellPitch) % kCellPitch);
    for (std::int32_t line = 0; line <= kCellsPerSide; ++line) {
      const std::int32_t at = kCellPitch * line + shift;
      if (at >= 0 && at < extent) {
        ++lines.possible[residue];
        lines.found[residue] += lineLike(at) ? 1 : 0;
      }
    }
  }
  return lines;
}

// How far (-32 to 32) the grid's lines along one direction lie from 0, 65,
// 130, ...: a shift other than 0 only when its lines are a clear grid.
// Otherwise 0: the lines are where they are read, or there is no clear grid
// (no lines, one colour everywhere), which the cells' own warnings are left
// to show.
template <typename LineLike>
std::int32_t LineShift(std::int32_t extent, LineLike lineLike) {
  const LinesByShift lines = CountLines(extent, lineLike);
  const auto best = static_cast<std::size_t>(
      std::max_element(lines.found.begin() + 1, lines.found.end()) - lines.found.begin());
  if (!lines.ClearGridAt(best)) {
    return 0;
  }
  const auto shift = static_cast<std::int32_t>(best);
  return shift <= kMaxShift ? shift : shift - kCellPitch;
}

// The colour most of the grid's lines in place (0, 65, 130, ...) have.
Rgb24 GridColour(std::int32_t extent, const ProbedLines& probed) {
  std::vector<std::pair<Rgb24, int>> colours;
  for (std::int32_t at = 0; at < extent; at += kCellPitch) {
    if (!probed.LineLike(at)) {
      continue;
    }
    const Rgb24 colour = probed.colour[static_cast<std::size_t>(at)];
    const auto known = std::find_if(colours.begin(), colours.end(),
                                    [&](const auto& counted) { return counted.first == colour; });
    if (known == colours.end()) {
      colours.emplace_back(colour, 1);
    } else {
      ++known->second;
    }
  }
  const auto most =
      std::max_element(colours.begin(), colours.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == colours.end() ? Rgb24{} : most->first;
}

// A lone line in the grid's colour a few pixels from a grid line.
struct LineNearGrid {
  std::int32_t at = 0;
  bool gridLineInPlace = false; // the grid line nearest it
};

// The lone lines in the grid's colour near the grid lines of a grid that
// is where it is read: lines (or columns) off the grid that look like grid
// lines, whose neighbours off the grid do not, at most kNearGridLine from
// a grid line. One such line, a grid line drawn a pixel or two aside, puts
// its colour into every cell it crosses; beside a grid line in place it
// may as well be a ground line of the units. A band of them is not a drawn
// line but cells of one colour, and a line farther from the grid belongs
// to the units drawn there: both are left alone.
std::vector<LineNearGrid> LinesNearGrid(std::int32_t extent, const ProbedLines& probed) {
  std::vector<LineNearGrid> near;
  const auto lineLike = [&](std::int32_t at) { return probed.LineLike(at); };
  if (!CountLines(extent, lineLike).ClearGridAt(0)) {
    return near;
  }
  const Rgb24 gridColour = GridColour(extent, probed);
  const auto strayAt = [&](std::int32_t at) { return !IsGridLine(at) && lineLike(at); };
  for (std::int32_t at = 1; at < std::min(extent, kSheetSide - 1); ++at) {
    const std::int32_t grid = NearestGridLine(at);
    if (!IsGridLine(at) && std::abs(at - grid) <= kNearGridLine && probed.LineOf(at, gridColour) &&
        !strayAt(at - 1) && !strayAt(at + 1)) {
      near.push_back({at, probed.LineOf(grid, gridColour)});
    }
  }
  return near;
}

std::optional<SheetWarning> CheckGridOffset(const BitmapHeader& header, const LineProbe& probe) {
  SheetWarning warning;
  warning.kind = SheetWarningKind::GridOffset;
  warning.gridRight =
      LineShift(header.Width(), [&](std::int32_t x) { return probe.columns.LineLike(x); });
  warning.gridDown =
      LineShift(header.Height(), [&](std::int32_t y) { return probe.lines.LineLike(y); });
  if (warning.gridRight == 0 && warning.gridDown == 0) {
    return std::nullopt;
  }
  return warning;
}

void CheckLinesNearGrid(const BitmapHeader& header, const LineProbe& probe,
                        SheetCheckResult& result) {
  const auto add = [&](bool isColumn, std::int32_t extent, const ProbedLines& probed) {
    for (const LineNearGrid& line : LinesNearGrid(extent, probed)) {
      SheetWarning warning;
      warning.kind =
          line.gridLineInPlace ? SheetWarningKind::LineBesideGrid : SheetWarningKind::GridLineAside;
      warning.lineIsColumn = isColumn;
      warning.lineAt = line.at;
      result.warnings.push_back(warning);
    }
  };
  add(true, header.Width(), probe.columns);
  add(false, header.Height(), probe.lines);
}

void CheckCell(const CellView& cell, const CellView* mask, int cellRow, int cellColumn,
               SheetCheckResult& result) {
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
      const auto maskLine = mask->Line(g);
      for (std::size_t h = 0; h < masked.size(); ++h) {
        masked[h] = IsMarked(maskLine[h]);
      }
    }
    // What the conversion makes of each position: transparent unless masked
    // when it is the key colour or packs to the transparent word. first and
    // last bound the visible positions; first stays past the end (and last at
    // 0) on a line with none, so no position lies between them.
    std::array<bool, kCellSize> visible{};
    std::size_t first = visible.size();
    std::size_t last = 0;
    for (std::size_t h = 0; h < visible.size(); ++h) {
      blank = blank && !masked[h] && image[h] == key;
      visible[h] = masked[h] || (image[h] != key && PackRgb555(image[h]) != kTransparentWord);
      if (visible[h]) {
        first = std::min(first, h);
        last = h;
      }
    }
    anyVisible = anyVisible || first < visible.size();
    for (std::size_t h = 0; h < visible.size(); ++h) {
      if (visible[h]) {
        continue;
      }
      const auto x = static_cast<std::int32_t>(h); // below kCellSize
      if (image[h] != key) {
        nearMagenta.Add(x, y, image[h]);
      } else if (h > first && h < last) {
        keyInside.Add(x, y, image[h]);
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

// A sheet or mask open as the conversion opens it (the same checks and
// errors), to read a row of cells at a time; and open once more for its
// header and the lines of its top.
struct OpenPicture {
  explicit OpenPicture(const std::string& path)
      : cells(NamingFailures(path, [&] { return CellRowReader(path); })),
        rows(NamingFailures(path, [&] { return BitmapRows(path); })) {}

  CellRowReader cells;
  BitmapRows rows;
};

} // namespace

SheetCheckResult CheckUnitsSheet(const std::string& unitsPath, const std::string& maskPath) {
  OpenPicture sheet(unitsPath);
  const LineProbe probe = NamingFailures(unitsPath, [&] { return ProbeLines(sheet.rows); });
  std::optional<OpenPicture> mask;
  if (!maskPath.empty()) {
    mask.emplace(maskPath);
  }

  SheetCheckResult result;
  const BitmapHeader& sheetHeader = sheet.rows.Header();
  if (mask && (mask->rows.Header().Width() != sheetHeader.Width() ||
               mask->rows.Header().Height() != sheetHeader.Height())) {
    SheetWarning warning;
    warning.kind = SheetWarningKind::MaskSize;
    warning.sheetWidth = sheetHeader.Width();
    warning.sheetHeight = sheetHeader.Height();
    warning.maskWidth = mask->rows.Header().Width();
    warning.maskHeight = mask->rows.Header().Height();
    result.warnings.push_back(warning);
  }
  if (const std::optional<SheetWarning> offset = CheckGridOffset(sheetHeader, probe)) {
    result.warnings.push_back(*offset);
    return result;
  }
  CheckLinesNearGrid(sheetHeader, probe, result);
  for (int cellRow = 0; cellRow < kCellsPerSide; ++cellRow) {
    for (int cellColumn = 0; cellColumn < kCellsPerSide; ++cellColumn) {
      const CellView cell =
          NamingFailures(unitsPath, [&] { return sheet.cells.Cell(cellRow, cellColumn); });
      if (mask) {
        const CellView maskCell =
            NamingFailures(maskPath, [&] { return mask->cells.Cell(cellRow, cellColumn); });
        CheckCell(cell, &maskCell, cellRow, cellColumn, result);
      } else {
        CheckCell(cell, nullptr, cellRow, cellColumn, result);
      }
    }
  }
  return result;
}

} // namespace tamblor

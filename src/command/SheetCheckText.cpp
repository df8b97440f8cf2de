/*
 * Turns the findings of a sheet check into one-line English text for a modder. Describe picks a
 * sentence builder by warning kind: the mask-size, grid-offset and two stray-line kinds each have
 * their own, and every other kind is worded as a cell warning by DescribeCells. ShownFindings
 * walks the result's warnings in order. It writes errors and sheet-wide warnings one per line, and
 * merges every unit note of one kind into the line where the first of them stands. Each builder
 * writes into a std::ostream, so several can fill one stringstream.
 */
#include "command/SheetCheckText.h"

#include "command/SpriteList.h"
#include "sheet/SheetGrid.h"

#include <cstdlib>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <utility>

namespace tamblor {

namespace {

// int{} makes each channel print as digits rather than as a character, and the braces refuse any
// narrowing conversion.
std::ostream& operator<<(std::ostream& out, Rgb24 colour) {
  return out << "red " << int{colour.red} << ", green " << int{colour.green} << ", blue "
             << int{colour.blue};
}

// "1 pixel", "2 pixels".
std::string Pixels(std::int32_t count) {
  // Only exactly 1 is singular, so 0 reads "0 pixels"; callers pass absolute values.
  return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

// "0, 65, 130, ...": where the grid's first lines are.
std::string FirstGridLines() {
  return "0, " + std::to_string(kCellPitch) + ", " + std::to_string(2 * kCellPitch) + ", ...";
}

// gridRight and gridDown are signed offsets of the grid from where it is read, and the advice
// moves the picture the opposite way. Example: gridRight 2, gridDown -1 gives "2 pixels right of
// and 1 pixel above ... move the picture 2 pixels left and 1 pixel down".
void DescribeGridOffset(std::ostream& out, const SheetWarning& warning) {
  // A zero offset is not negative, so it still reads "0 pixels right of" or "0 pixels below" here,
  // while the move clause below leaves it out.
  out << "grid: the grid lines are " << Pixels(std::abs(warning.gridRight))
      << (warning.gridRight < 0 ? " left of" : " right of") << " and "
      << Pixels(std::abs(warning.gridDown)) << (warning.gridDown < 0 ? " above" : " below")
      << " where they are read (columns and lines " << FirstGridLines()
      << " from the picture's top-left pixel), so every cell would take in a piece of grid line: "
         "move the picture ";
  if (warning.gridRight != 0) {
    out << Pixels(std::abs(warning.gridRight)) << (warning.gridRight > 0 ? " left" : " right");
  }
  // " and " joins the two moves only when both are printed.
  if (warning.gridRight != 0 && warning.gridDown != 0) {
    out << " and ";
  }
  if (warning.gridDown != 0) {
    out << Pixels(std::abs(warning.gridDown)) << (warning.gridDown > 0 ? " up" : " down");
  }
  out << ". The cells are not checked one by one until the grid is in place.";
}

// "column x 66, 1 pixel right of the grid's column x 65, inside the cells
// of column 1".
void DescribeLinePlace(std::ostream& out, const SheetWarning& warning) {
  // away is signed: positive means right or below the nearest grid line. With the pitch of 65
  // shown above, at 66 gives nearest 65, away 1 and column (66-1)/65 = 1. At 64 gives away -1 and
  // column 63/65 = 0, so a line hugging a grid line is placed in the cell on its own side.
  const std::int32_t at = warning.lineAt;
  const std::int32_t nearest = NearestGridLine(at);
  const std::int32_t away = at - nearest;
  const char* const axis = warning.lineIsColumn ? "x" : "y";
  out << (warning.lineIsColumn ? "column " : "line ") << axis << " " << at << ", "
      << Pixels(std::abs(away));
  if (warning.lineIsColumn) {
    out << (away < 0 ? " left of" : " right of");
  } else {
    out << (away < 0 ? " above" : " below");
  }
  out << " the grid's " << (warning.lineIsColumn ? "column " : "line ") << axis << " " << nearest
      << ", inside the cells of " << (warning.lineIsColumn ? "column " : "row ")
      << (at - 1) / kCellPitch;
}

// "grid: a grid line runs down column x 66, 1 pixel right of the grid's
// column x 65 ...": the grid line is missing from its place.
void DescribeGridLineAside(std::ostream& out, const SheetWarning& warning) {
  // The advice sends the line to NearestGridLine(lineAt), the same grid line DescribeLinePlace
  // measured from.
  const char* const axis = warning.lineIsColumn ? "x" : "y";
  out << "grid: a grid line runs " << (warning.lineIsColumn ? "down " : "along ");
  DescribeLinePlace(out, warning);
  out << ": they would take it in as part of their units (the grid is read at " << axis << " "
      << FirstGridLines() << " " << kLastGridLine << "). Move it to " << axis << " "
      << NearestGridLine(warning.lineAt) << ".";
}

// "grid: a line in the grid's colour runs along line y 324, ...": the grid
// line is in place, so this one may well be drawn on purpose.
void DescribeLineBesideGrid(std::ostream& out, const SheetWarning& warning) {
  out << "grid: a line in the grid's colour runs " << (warning.lineIsColumn ? "down " : "along ");
  DescribeLinePlace(out, warning);
  out << ", whose grid line is in place: the cells take it in as part of their units, which is "
         "right for a ground line or a border drawn on purpose. If it is a second grid line, "
         "paint it over in the colours of the cells around it.";
}

// "unit 12 (row 1, column 3): 2 pixels of ...", or for warnings of one kind
// on several cells (ascending) "units 4, 9, 14-79: 1234 pixels in all of
// ...", with the first pixel of the first cell.
void DescribeCells(std::ostream& out, std::span<const SheetWarning> cells) {
  // cells must not be empty, because front() is read. All cells are taken to be of the first one's
  // kind, and only the first supplies the colour and position quoted.
  const SheetWarning& first = cells.front();
  int count = 0;
  SpriteFlags sprites{};
  for (const SheetWarning& cell : cells) {
    count += cell.count;
    // Cells of the same unit set one flag but still add their pixel counts; the index comes from
    // cell.sprite and at() checks its range.
    sprites.at(static_cast<std::size_t>(cell.sprite)) = true;
  }
  // several counts warnings, while one counts pixels. Two cells with 3 and 1 pixels give "units 4,
  // 9: 4 pixels in all".
  const bool several = cells.size() > 1;
  const bool one = count == 1;
  if (several) {
    // SpriteListText joins consecutive units as ranges, so units 14 to 79 print as "14-79".
    out << "units " << SpriteListText(sprites, ", ") << ": " << Pixels(count) << " in all";
  } else {
    out << UnitInMessage(first.sprite) << ": " << Pixels(count);
  }
  // Only NearMagenta gets the magenta wording; any other cell kind gets the key-colour wording.
  if (first.kind == SheetWarningKind::NearMagenta) {
    out << " of magenta or a colour close to it " << (one ? "turns" : "turn")
        << " transparent in the game";
  } else {
    out << " of the cell's key colour (the colour of its top-left pixel, which is made "
           "transparent) inside the "
        << (several ? "units " : "unit ") << (one ? "vanishes" : "vanish");
  }
  // x and y are inside the cell; the sheet position below adds the cell's left and top edges from
  // CellLeft and CellTop.
  out << "; the first, " << first.colour << ", at x " << first.x << ", y " << first.y << " in ";
  if (several) {
    out << "unit " << first.sprite;
  } else {
    out << "the cell";
  }
  out << " (sheet x " << CellLeft(first.cellColumn) + first.x << ", y "
      << CellTop(first.cellRow) + first.y << "). Save " << (one ? "it" : "them")
      << " as another colour, or mark " << (one ? "it" : "them") << " in the mask to keep "
      << (one ? "it" : "them") << ".";
  // The empty-sprite note concerns one cell, so it is left out of a merged line.
  if (!several && first.cellComesOutEmpty) {
    out << " Nothing else is drawn in this cell, so its sprite comes out empty.";
  }
}

// The four sheet-level kinds are tested first; any other kind falls through to the cell wording.
void Describe(std::ostream& out, const SheetWarning& warning, const std::string& maskPath) {
  if (warning.kind == SheetWarningKind::MaskSize) {
    out << "mask " << maskPath << ": " << warning.maskWidth << " x " << warning.maskHeight
        << " pixels, but the sheet is " << warning.sheetWidth << " x " << warning.sheetHeight
        << "; both are read from their top-left corner, so a mark counts where it lies over the "
           "same pixel of the sheet, and nothing past the first "
        << kSheetSide << " x " << kSheetSide
        << " is used. If the mask was drawn for a sheet placed elsewhere, save it at the sheet's "
           "size";
    return;
  }
  if (warning.kind == SheetWarningKind::GridOffset) {
    DescribeGridOffset(out, warning);
    return;
  }
  if (warning.kind == SheetWarningKind::GridLineAside) {
    DescribeGridLineAside(out, warning);
    return;
  }
  if (warning.kind == SheetWarningKind::LineBesideGrid) {
    DescribeLineBesideGrid(out, warning);
    return;
  }
  // A one-element span over the warning itself lets a single cell share the grouped path.
  DescribeCells(out, std::span(&warning, 1));
}

} // namespace

std::string SheetWarningText(const SheetWarning& warning, const std::string& maskPath) {
  std::ostringstream text;
  Describe(text, warning, maskPath);
  return text.str();
}

std::string_view SeverityWord(SheetFindingSeverity severity) {
  // Any severity other than Error reads "note".
  return severity == SheetFindingSeverity::Error ? "error" : "note";
}

std::string SheetFindingLine(const SheetWarning& warning, const std::string& maskPath) {
  std::string line(SeverityWord(SeverityOf(warning.kind)));
  line += ": ";
  line += SheetWarningText(warning, maskPath);
  return line;
}

// The printed lines keep the warnings' order. Example: [A on 4, E, A on 9, B on 2, A on 14] gives
// one A line listing 4, 9 and 14 where A on 4 stood, then E, then B.
std::vector<ShownFinding> ShownFindings(const SheetCheckResult& result,
                                        const std::string& maskPath) {
  // Only notes about a unit are merged; errors and warnings about the whole sheet (sprite below 0)
  // keep a line each.
  const auto grouped = [](const SheetWarning& warning) {
    return warning.sprite >= 0 && SeverityOf(warning.kind) == SheetFindingSeverity::Note;
  };
  std::vector<ShownFinding> shown;
  // done marks warnings already written into an earlier group, so the outer loop skips them.
  std::vector<bool> done(result.warnings.size(), false);
  for (std::size_t i = 0; i < result.warnings.size(); ++i) {
    if (done[i]) {
      continue;
    }
    const SheetWarning& warning = result.warnings[i];
    ShownFinding finding;
    finding.severity = SeverityOf(warning.kind);
    if (!grouped(warning)) {
      // An unmerged warning still records its unit, so the finding can be linked to it.
      if (warning.sprite >= 0) {
        finding.sprites.push_back(warning.sprite);
      }
      finding.line = SheetFindingLine(warning, maskPath);
      shown.push_back(std::move(finding));
      continue;
    }
    std::vector<SheetWarning> cells;
    // The scan starts at i itself, so the group always holds the warning that opened it. Earlier
    // warnings of this kind would already have opened the group.
    for (std::size_t j = i; j < result.warnings.size(); ++j) {
      if (result.warnings[j].kind == warning.kind && grouped(result.warnings[j])) {
        cells.push_back(result.warnings[j]);
        finding.sprites.push_back(result.warnings[j].sprite);
        done[j] = true;
      }
    }
    std::ostringstream text;
    text << SeverityWord(finding.severity) << ": ";
    // A group of one cell goes through the same one-element DescribeCells path as
    // SheetFindingLine, so its text matches that line.
    DescribeCells(text, cells);
    finding.line = text.str();
    shown.push_back(std::move(finding));
  }
  return shown;
}

} // namespace tamblor

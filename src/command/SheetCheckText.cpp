#include "command/SheetCheckText.h"

#include "sheet/SheetGrid.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

namespace tamblor {

namespace {

std::ostream& operator<<(std::ostream& out, Rgb24 colour) {
  return out << "red " << int{colour.red} << ", green " << int{colour.green} << ", blue "
             << int{colour.blue};
}

// "1 pixel", "2 pixels".
std::string Pixels(std::int32_t count) {
  return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

void DescribeGridOffset(std::ostream& out, const SheetWarning& warning) {
  out << "grid: the grid lines are " << Pixels(std::abs(warning.gridRight))
      << (warning.gridRight < 0 ? " left of" : " right of") << " and "
      << Pixels(std::abs(warning.gridDown)) << (warning.gridDown < 0 ? " above" : " below")
      << " where they are read (columns and lines 0, 65, 130, ... from the picture's top-left "
         "pixel), so every cell would take in a piece of grid line: move the picture ";
  if (warning.gridRight != 0) {
    out << Pixels(std::abs(warning.gridRight)) << (warning.gridRight > 0 ? " left" : " right");
  }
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
  const char* const axis = warning.lineIsColumn ? "x" : "y";
  out << "grid: a grid line runs " << (warning.lineIsColumn ? "down " : "along ");
  DescribeLinePlace(out, warning);
  out << ": they would take it in as part of their units (the grid is read at " << axis
      << " 0, 65, 130, ... 585). Move it to " << axis << " " << NearestGridLine(warning.lineAt)
      << ".";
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
  const bool one = warning.count == 1;
  out << "unit " << warning.sprite << " (row " << warning.cellRow << ", column "
      << warning.cellColumn << "): " << Pixels(warning.count);
  if (warning.kind == SheetWarningKind::NearMagenta) {
    out << " of magenta or a colour close to it " << (one ? "turns" : "turn")
        << " transparent in the game";
  } else {
    out << " of the cell's key colour (the colour of its top-left pixel, which is made "
           "transparent) inside the unit "
        << (one ? "vanishes" : "vanish");
  }
  out << "; the first, " << warning.colour << ", at x " << warning.x << ", y " << warning.y
      << " in the cell (sheet x " << CellLeft(warning.cellColumn) + warning.x << ", y "
      << CellTop(warning.cellRow) + warning.y << "). Save " << (one ? "it" : "them")
      << " as another colour, or mark " << (one ? "it" : "them") << " in the mask to keep "
      << (one ? "it" : "them") << ".";
  if (warning.cellComesOutEmpty) {
    out << " Nothing else is drawn in this cell, so its sprite comes out empty.";
  }
}

} // namespace

std::string SheetWarningText(const SheetWarning& warning, const std::string& maskPath) {
  std::ostringstream text;
  Describe(text, warning, maskPath);
  return text.str();
}

std::string_view SeverityWord(SheetFindingSeverity severity) {
  return severity == SheetFindingSeverity::Error ? "error" : "note";
}

std::string SheetFindingLine(const SheetWarning& warning, const std::string& maskPath) {
  std::string line(SeverityWord(SeverityOf(warning.kind)));
  line += ": ";
  line += SheetWarningText(warning, maskPath);
  return line;
}

} // namespace tamblor

/*
 * Registers a check subcommand and runs it. RunCheck checks the sheet's name, finds the mask,
 * collects CheckUnitsSheet's warnings and prints each one through Describe. Describe turns one
 * SheetWarning into an English line, choosing the text by its kind, matching the words to the
 * count, and adding sheet coordinates computed with CellLeft and CellTop. The work runs inside a
 * lambda handed to ShowingFailure with streams.err.
 */
#include "cli/CheckCommand.h"

#include "cli/CommandFailure.h"
#include "command/GenerationCommand.h"
#include "generate/SheetCheck.h"
#include "generate/SheetGeometry.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tamblor {

namespace {

void Describe(std::ostream& out, const SheetWarning& warning, const std::string& maskPath) {
  // A mask-size warning concerns the two files as wholes, so it names no sprite or cell and
  // returns early.
  if (warning.kind == SheetWarningKind::MaskSize) {
    out << "mask " << maskPath << ": " << warning.maskWidth << " x " << warning.maskHeight
        << " pixels, the sheet " << warning.sheetWidth << " x " << warning.sheetHeight
        << "; both are read from their top-left corner\n";
    return;
  }
  out << "sprite " << warning.sprite << " (row " << warning.cellRow << ", column "
      << warning.cellColumn << "): ";
  // An empty cell carries no pixel count or position to report.
  if (warning.kind == SheetWarningKind::EmptyCell) {
    out << "empty cell: no pixel stays visible\n";
    return;
  }
  // Exactly one pixel takes singular words: 1 gives "1 pixel … packs … vanishes", while 3 gives "3
  // pixels … pack … vanish".
  const bool one = warning.count == 1;
  out << warning.count << (one ? " pixel " : " pixels ");
  if (warning.kind == SheetWarningKind::NearMagenta) {
    out << "near magenta, not the key colour, " << (one ? "packs" : "pack")
        << " to the transparent word 0x7C1F and " << (one ? "vanishes" : "vanish");
  } else {
    out << "of the key colour inside the picture " << (one ? "vanishes" : "vanish");
  }
  // x and y are relative to the cell, and adding the cell's left and top gives the sheet position.
  // For example, x 4 in a cell whose CellLeft is 40 prints sheet x 44.
  out << "; the first at x " << warning.x << ", y " << warning.y << " in the cell (sheet x "
      << CellLeft(warning.cellColumn) + warning.x << ", y " << CellTop(warning.cellRow) + warning.y
      << ")\n";
}

} // namespace

CLI::App* AddCheck(CLI::App& app, CheckChoices& choices) {
  CLI::App* check = app.add_subcommand(
      "check", "Warn about what would vanish from a units sheet and its mask; writes nothing");
  check->footer(
      "Warns cell by cell about pixels near magenta that are not the key colour and pixels of "
      "the key colour inside a picture (both vanish unless the mask marks them), empty cells, "
      "and a mask whose size differs from the sheet's. The mask is the file beside the sheet "
      "named with _mask.bmp, as for convert. Exit 0 without warnings, 1 with warnings, 1 with "
      "convert's error on standard error when a file cannot be read.");
  // required() makes CLI11 refuse the command without a path, before RunCheck runs.
  check->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")->required();
  return check;
}

int RunCheck(const CheckChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    // CheckBmpName runs before ProbeMask, so a badly named sheet fails before any mask is looked
    // for.
    CheckBmpName(choices.unitsPath);
    // The same mask path goes to both the check and Describe, so mask-size lines name the file
    // that was actually compared.
    const std::string maskPath = ProbeMask(choices.unitsPath);
    const std::vector<SheetWarning> warnings = CheckUnitsSheet(choices.unitsPath, maskPath);
    for (const SheetWarning& warning : warnings) {
      Describe(streams.out, warning, maskPath);
    }
    // Only a run with no warnings succeeds; any warning returns kExitFailure, the same code as a
    // read error.
    if (warnings.empty()) {
      streams.out << "No warnings.\n";
      return kExitSuccess;
    }
    streams.out << warnings.size() << (warnings.size() == 1 ? " warning.\n" : " warnings.\n");
    return kExitFailure;
  });
}

} // namespace tamblor

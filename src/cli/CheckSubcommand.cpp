#include "cli/CheckSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/SpriteList.h"
#include "command/ConvertCommand.h"
#include "command/MaskLookup.h"
#include "command/SheetCheckText.h"
#include "files/FileSystem.h"
#include "sheet/SheetCheck.h"
#include "sheet/UnitsBitmap.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>

namespace tamblor {

namespace {

// "3, 7-80": runs of sprites as ranges.
void DescribeBlankCells(std::ostream& out, const std::vector<int>& sprites) {
  SpriteFlags blank{};
  for (const int sprite : sprites) {
    blank.at(static_cast<std::size_t>(sprite)) = true;
  }
  out << "Blank cells (no unit drawn): " << SpriteListText(blank, ", ") << '\n';
}

} // namespace

CLI::App* AddCheck(CLI::App& app, CheckChoices& choices) {
  CLI::App* check = app.add_subcommand(
      "check", "Warn about what would vanish from a units sheet and its mask; writes nothing");
  check->footer(
      std::string("Says first which mask it uses (the file beside the sheet named with ") +
      kMaskSuffix +
      ", as for convert) or that there is none. Then warns about pixels of magenta or a colour "
      "close to it "
      "that are not their cell's key colour (the colour of its top-left pixel): they turn "
      "transparent in the game; and about pixels of the key colour inside a unit: they vanish "
      "too. Both warnings give the first such pixel's colour and place; save such pixels as "
      "another colour, or mark them in the mask. It also warns about grid lines that lie some "
      "pixels away from where convert reads them (once, saying how far; the cells are then not "
      "checked), a mask whose size differs from the sheet's, and a file named like the mask but "
      "in another letter case, which is not used. Cells with nothing drawn are listed on one "
      "line, not warned about. Exit 0 without warnings, 1 with warnings, 1 with convert's error "
      "on standard error when a file cannot be read.");
  check->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")->required();
  return check;
}

int RunCheck(const CheckChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    CheckBmpName(choices.unitsPath);
    const std::string maskPath = ProbeMask(choices.unitsPath);
    const std::string otherCase = maskPath.empty() ? FindMaskInOtherCase(choices.unitsPath) : "";
    const SheetCheckResult result = CheckUnitsSheet(choices.unitsPath, maskPath);

    const std::string wanted = MaskPathFor(choices.unitsPath);
    if (maskPath.empty()) {
      streams.out << "Mask: none (a mask would be " << wanted << ")\n";
    } else {
      streams.out << "Mask: " << maskPath << '\n';
    }
    std::size_t count = result.warnings.size();
    if (!otherCase.empty()) {
      ++count;
      streams.out << "mask " << otherCase << ": not used, since letter case counts in file names "
                  << "here; rename it " << wanted.substr(FolderPartLength(wanted))
                  << " to use it\n";
    }
    for (const SheetWarning& warning : result.warnings) {
      streams.out << SheetWarningText(warning, maskPath) << '\n';
    }
    if (!result.blankCells.empty()) {
      DescribeBlankCells(streams.out, result.blankCells);
    }
    if (count == 0) {
      streams.out << "No warnings.\n";
      return kExitSuccess;
    }
    streams.out << count << (count == 1 ? " warning.\n" : " warnings.\n");
    return kExitFailure;
  });
}

} // namespace tamblor

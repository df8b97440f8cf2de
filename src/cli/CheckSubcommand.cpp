/*
 * Defines the check command of tamblor-cli. kCheckSubcommand ties the parser set up by AddCheck to
 * RunCheck through CheckChoices held in a shared_ptr, which both the parsed options and the run
 * closure reference. RunCheck finds the mask as convert would, and when there is none it looks for
 * a mask whose name differs only in letter case. It then runs CheckUnitsSheet and prints the mask
 * line, each finding, the blank cells and a count of errors and notes. The exit code depends on
 * errors, and with --strict on notes as well.
 */
#include "cli/CheckSubcommand.h"

#include "cli/CommandFailure.h"
#include "command/BmpName.h"
#include "command/MaskLookup.h"
#include "command/SheetCheckText.h"
#include "command/SpriteList.h"
#include "files/FileSystem.h"
#include "sheet/SheetCheck.h"
#include "sheet/UnitsBitmap.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <cstdlib>
#include <ostream>
#include <string>

namespace tamblor {

namespace {

// "3, 7-80": runs of sprites as ranges.
void DescribeBlankCells(std::ostream& out, const std::vector<int>& sprites) {
  // Flags are indexed by sprite number, so repeated sprites collapse into one. at() throws on a
  // number outside the array rather than writing past it.
  SpriteFlags blank{};
  for (const int sprite : sprites) {
    blank.at(static_cast<std::size_t>(sprite)) = true;
  }
  out << "Blank cells (no unit drawn): " << SpriteListText(blank, ", ") << '\n';
}

} // namespace

CLI::App* AddCheck(CLI::App& app, CheckChoices& choices) {
  CLI::App* check =
      app.add_subcommand(kCheckSubcommand.name,
                         "Find what would go wrong in a units sheet and its mask; writes nothing");
  // The footer is built as a std::string so kMaskSuffix and kNearGridLine can be spliced in,
  // keeping the help text in step with the values the check uses.
  check->footer(
      std::string("Says first which mask it uses (the file beside the sheet named with ") +
      kMaskSuffix +
      ", as for convert) or that there is none. Then prints one line per finding, starting "
      "\"error: \" or \"note: \". Errors are certain harm: grid lines that lie some pixels "
      "away from where convert reads them (once, saying how far; the cells are then not "
      "checked), a grid line missing from its place and drawn at most " +
      std::to_string(kNearGridLine) +
      " pixels aside, a file named like the mask but in another letter case, which is not used, "
      "and pixels of magenta or a colour close to it that are not their cell's key colour (the "
      "colour of its top-left pixel): they turn transparent in the game. Notes may be meant: "
      "pixels of the key colour inside a unit vanish too, which is right for a hole in the "
      "unit; a line in the grid's colour at most " +
      std::to_string(kNearGridLine) +
      " pixels beside a grid line in place is part of the units, which is right for a ground "
      "line; a mask of another size than the sheet's is read from its top-left "
      "corner, as convert reads it. Lines in the grid's colour farther from the grid are the "
      "units' own and not reported. Pixel findings give the first such pixel's colour and "
      "place; save such pixels as another colour, or mark them in the mask. Notes of one kind "
      "on several cells share one line that lists the units, as --hide takes them (units "
      "36-44, 50). Cells with nothing drawn are listed on one line. The last line says how "
      "many errors and notes. Exit 0 without errors, 1 with errors (with --strict, also with "
      "notes), 1 with convert's error on standard error when a file cannot be read.");
  check->add_flag("--strict", choices.strict, "Fail (exit 1) on notes too, not only on errors");
  check->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")->required();
  return check;
}

int RunCheck(const CheckChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    CheckBmpName(choices.unitsPath);
    const std::string maskPath = ProbeMask(choices.unitsPath);
    // This search only happens when no mask matched exactly; an empty string means no such file
    // was found.
    const std::string otherCase = maskPath.empty() ? FindMaskInOtherCase(choices.unitsPath) : "";
    const SheetCheckResult result = CheckUnitsSheet(choices.unitsPath, maskPath);

    // This is the exact name a mask would need, shown both when there is none and in the rename
    // advice.
    const std::string wanted = MaskPathFor(choices.unitsPath);
    if (maskPath.empty()) {
      // When the wanted name is too long for a file, no mask can ever be found, so the line says
      // how to make room for one.
      streams.out << "Mask: none (a mask would be " << wanted
                  << (NameBeyondLimit(wanted) ? ", a name too long for a file: shorten the "
                                                "sheet's name to give it a mask)\n"
                                              : ")\n");
    } else {
      streams.out << "Mask: " << maskPath << '\n';
    }
    std::size_t errors = 0;
    std::size_t notes = 0;
    if (!otherCase.empty()) {
      // The marks it holds would be left out of the conversion.
      ++errors;
      streams.out << SeverityWord(SheetFindingSeverity::Error) << ": mask " << otherCase
                  << ": not used, since letter case counts in file names here; rename it "
                  << wanted.substr(FolderPartLength(wanted)) << " to use it\n";
    }
    for (const ShownFinding& finding : ShownFindings(result, maskPath)) {
      // The conditional picks which counter to increment, so each finding counts once, either as
      // an error or as a note.
      ++(finding.severity == SheetFindingSeverity::Error ? errors : notes);
      streams.out << finding.line << '\n';
    }
    // Blank cells are neither errors nor notes, so they change neither the count nor the exit
    // code.
    if (!result.blankCells.empty()) {
      DescribeBlankCells(streams.out, result.blankCells);
    }
    streams.out << errors << (errors == 1 ? " error, " : " errors, ") << notes
                << (notes == 1 ? " note" : " notes");
    // With 0 errors and 2 notes, --strict adds the remark and exits with kExitFailure; without
    // --strict the same result exits with kExitSuccess.
    const bool notesFail = choices.strict && notes > 0;
    if (notesFail) {
      streams.out << " (--strict: notes fail the check too)";
    }
    streams.out << ".\n";
    return errors > 0 || notesFail ? kExitFailure : kExitSuccess;
  });
}

const Subcommand kCheckSubcommand{
    "check", "[--strict] UNITS_PATH", [](CLI::App& app, const CliStreams& streams) {
      // The choices are shared so they outlive this lambda: CLI11 writes parsed values into them,
      // and the run closure reads them later. streams is captured by reference and must outlive
      // the run.
      auto choices = std::make_shared<CheckChoices>();
      return AttachedSubcommand{AddCheck(app, *choices),
                                [choices, &streams] { return RunCheck(*choices, streams); }};
    }};

} // namespace tamblor

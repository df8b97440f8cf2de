/*
 * Adds the unpack subcommand to a CLI11 app and runs it. AddUnpack binds the --force flag and the
 * two required positional arguments to the fields of an UnpackChoices. RunUnpack passes those
 * fields to UnpackToSheet and turns the outcome into messages and an exit code. kUnpackSubcommand
 * joins the two steps: its factory creates one shared UnpackChoices, which the parser fills and
 * the later run reads. Problems or refusals go to err with exit 1. Otherwise out gets what was
 * written and the convert command that rebuilds the sprite file.
 */
#include "cli/UnpackSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/CommonText.h"
#include "cli/RebuildLine.h"
#include "command/LeftFilesNote.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"
#include "command/UnpackCommand.h"
#include "errors/ErrorInfo.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <ostream>

namespace tamblor {

CLI::App* AddUnpack(CLI::App& app, UnpackChoices& choices) {
  CLI::App* unpack =
      app.add_subcommand(kUnpackSubcommand.name,
                         "Turn a sprite file back into a units sheet and its mask, for convert");
  // The first piece is made a std::string so that the constants and literals after it can be
  // joined with operator+.
  unpack->footer(
      std::string("Each sprite goes into its cell where the game draws it. Every cell is filled "
                  "with ") +
      kKeyColourText +
      ", the key colour, between grey lines. When some pixel has the mask flag, the mask goes "
      "beside the sheet, named with " +
      kMaskSuffix +
      " as convert looks for it: white where the flag is, black elsewhere. The last line printed "
      "is the convert command that "
      "rebuilds the sprite file from them. A sprite file that a sheet cannot hold (pixels "
      "outside a cell, a drawn top-left cell pixel, hidden health bars of different or unknown "
      "heights, not 81 sprites) is refused with every reason. No file is replaced without "
      "--force. Exit 0, or 1 with the error on standard error; nothing is written then.");
  unpack->add_flag("--force", choices.force,
                   "Replace a sheet or mask already there; with no mask needed, an existing mask "
                   "is replaced by one that marks nothing");
  unpack->add_option("SPRITE_FILE", choices.spritePath, SpriteFileArgumentText())->required();
  unpack
      ->add_option("UNITS_PATH", choices.unitsPath,
                   "The units sheet to write, a .bmp; its mask goes beside it")
      ->required();
  return unpack;
}

int RunUnpack(const UnpackChoices& choices, const CliStreams& streams) {
  // The lambda's return value is the exit code. ShowingFailure is given err so that an error the
  // lambda raises can be reported there.
  return ShowingFailure(streams.err, [&] {
    const UnpackOutcome outcome =
        UnpackToSheet(choices.spritePath, choices.unitsPath, choices.force);
    // Problems are checked first. When there are any, only they are printed: the refusals are not
    // reported, and nothing was written.
    if (!outcome.problems.empty()) {
      streams.err << choices.spritePath
                  << " cannot be unpacked into a units sheet; nothing was written:\n";
      for (const UnpackProblem& problem : outcome.problems) {
        streams.err << problem.text << '\n';
      }
      return kExitFailure;
    }
    // Every refusal is printed before the code returns, so each name already taken is reported at
    // once.
    for (const ErrorInfo& refusal : outcome.refusals) {
      streams.err << refusal.MessageText() << '\n';
    }
    if (!outcome.refusals.empty()) {
      return kExitFailure;
    }
    // The sheet path stays exactly as given, so the convert command printed below names the same
    // file.
    const std::string& sheetPath = choices.unitsPath;
    streams.out << "Wrote the units sheet " << sheetPath << " (" << SheetSizeText() << "; "
                << kKeyColourText << ", the key colour, is transparent).\n";
    switch (outcome.mask) {
    case UnpackedMask::Written:
      streams.out << "Wrote the mask " << outcome.maskPath
                  << " (white: pixels with the mask flag).\n";
      break;
    // An existing mask was replaced by an empty one, because convert would otherwise read whatever
    // file sits at that name.
    case UnpackedMask::MarksNone:
      streams.out << "Wrote a mask that marks nothing over " << outcome.maskPath
                  << ": no pixel has the mask flag, and convert reads any file there.\n";
      break;
    case UnpackedMask::None:
      streams.out << "No mask: no pixel has the mask flag.\n";
      break;
    }
    // outcome.options are the settings the unpack found; ConvertCommandFor puts them on the
    // command line.
    streams.out << "To rebuild the sprite file (convert writes " << kOutputFileName
                << " beside the sheet):\n"
                << ConvertCommandFor(sheetPath, outcome.options) << '\n';
    // This follows the convert command and reports the files that outcome.leftFiles names.
    streams.out << LeftFilesLines(outcome.leftFiles);
    return kExitSuccess;
  });
}

const Subcommand kUnpackSubcommand{
    "unpack", "SPRITE_FILE UNITS_PATH [--force]", [](CLI::App& app, const CliStreams& streams) {
      // A shared_ptr is used because the parser is bound to *choices while the run lambda keeps
      // its own copy of the pointer. This keeps the object alive after this factory returns.
      auto choices = std::make_shared<UnpackChoices>();
      // streams is captured by reference, so it must outlive the returned run callback.
      return AttachedSubcommand{AddUnpack(app, *choices),
                                [choices, &streams] { return RunUnpack(*choices, streams); }};
    }};

} // namespace tamblor

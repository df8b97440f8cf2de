/*
 * Defines the replace command, which puts one unit's picture into an existing sprite file in place
 * of one sprite. AddReplace registers the file, index, picture, health bar flags, height and
 * backup option on the parser, filling a ReplaceChoices. RunReplaceCommand turns those choices
 * into the optional values that RunReplace takes, with terminal dialogs for the backup question,
 * and maps its outcome to an exit code. kReplaceSubcommand's attach function shares one
 * ReplaceChoices between the parser and the run closure.
 */
#include "cli/ReplaceSubcommand.h"

#include "cli/CommonText.h"
#include "cli/DecimalOption.h"
#include "cli/TerminalDialogs.h"
#include "command/BackupPolicy.h"
#include "command/MaskLookup.h"
#include "command/ReplaceCommand.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <optional>
#include <vector>

namespace tamblor {

CLI::App* AddReplace(CLI::App& app, ReplaceChoices& choices) {
  CLI::App* replace = app.add_subcommand(kReplaceSubcommand.name,
                                         "Put one unit's " + CellSidesText() +
                                             " picture into a sprite file in place of its sprite");
  replace->footer(
      std::string("The picture's mask, if any, is beside it, named with ") + kMaskSuffix +
      " as a sheet's mask is, and must be " + CellSidesText() +
      " too. The sprite comes out exactly as convert "
      "makes it from a sheet holding the picture in cell INDEX; every other sprite stays byte "
      "for byte. The previous file becomes " +
      BackupPathFor("SPRITE_FILE") +
      " as with convert. Exit 0 after success, 1 after a failure "
      "(its message on standard error), 3 when the backup question was answered Cancel.");
  replace
      ->add_option("SPRITE_FILE", choices.spritePath,
                   std::string("The sprite file to change, e.g. ") + kOutputFileName)
      ->required();
  // The parser refuses an INDEX outside 0 to kSpriteCount - 1 before RunReplace is called.
  AddDecimalOption(*replace, "INDEX", choices.index,
                   "The unit to replace, 0 to " + std::to_string(kSpriteCount - 1) + ": " +
                       std::to_string(kCellsPerSide) +
                       " x row + column of its cell on a units sheet",
                   0, kSpriteCount - 1)
      ->required();
  replace
      ->add_option("PICTURE_PATH", choices.picturePath,
                   "The unit's picture, a 24-bit .bmp of " + CellSizeText() +
                       " whose top-left pixel is its transparent colour")
      ->required();
  // --hide and --show exclude each other, so the parser refuses both together. With neither given,
  // RunReplaceCommand passes no choice and the replaced unit's setting is kept.
  CLI::Option* hide = replace->add_flag(
      "--hide", choices.hide,
      "Hide this unit's health bar (without --hide or --show: as the replaced unit's)");
  replace->add_flag("--show", choices.show, "Show this unit's health bar")->excludes(hide);
  // The allowed heights are copied into a vector for AddDecimalOption, which accepts only those
  // values. choices.height stays 0 when the option is absent.
  const std::vector<int> heights(kIconHeights.begin(), kIconHeights.end());
  AddDecimalOption(*replace, "--height", choices.height,
                   "Unit icon height when the health bar is hidden (default: the height of the "
                   "file's hidden units, 768 when none is hidden; all of them must share one)",
                   heights);
  AddBackupOption(*replace, choices.backup, "SPRITE_FILE");
  return replace;
}

int RunReplaceCommand(const ReplaceChoices& choices, const CliStreams& streams) {
  // The mode comes from the --backup word. When that word is absent, it depends on whether input
  // is a terminal. The dialogs read from in only in Ask mode.
  TerminalDialogs dialogs(ChooseBackupMode(choices.backup, streams.inputIsTerminal), streams.in,
                          streams.out, streams.err);
  std::optional<bool> hide; // the command keeps what the file has
  // hide is set only when a flag was given: --hide gives true, and --show gives false because
  // choices.hide is then false.
  if (choices.hide || choices.show) {
    hide = choices.hide;
  }
  std::optional<std::int16_t> iconHeight;
  // The field's default of 0 marks an absent --height, which leaves iconHeight empty so that
  // RunReplace uses the file's height.
  if (choices.height != 0) {
    iconHeight = static_cast<std::int16_t>(choices.height);
  }
  // ExitCodeFor maps Succeeded to the success code, Aborted (the backup question answered Cancel)
  // to the cancelled code, and Failed to the failure code.
  return ExitCodeFor(RunReplace(choices.spritePath, choices.index, choices.picturePath, hide,
                                iconHeight, dialogs));
}

const Subcommand kReplaceSubcommand{
    "replace", "SPRITE_FILE INDEX PICTURE_PATH [--hide | --show] [--height N] [--backup MODE]",
    [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<ReplaceChoices>();
      return AttachedSubcommand{AddReplace(app, *choices), [choices, &streams] {
                                  return RunReplaceCommand(*choices, streams);
                                }};
    }};

} // namespace tamblor

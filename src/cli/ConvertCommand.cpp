/*
 * Declares the convert subcommand on a CLI11 app and runs it: parsing fills a ConvertChoices, with
 * --height limited to kIconHeights and --hide checked by ParseHideList, then RunConvert builds
 * GenerationOptions and terminal dialogs and maps the generation's result to an exit code.
 */
#include "cli/ConvertCommand.h"

#include "cli/HideList.h"
#include "cli/TerminalDialogs.h"
#include "command/GenerationCommand.h"

#include <CLI/CLI.hpp>

namespace tamblor {

CLI::App* AddConvert(CLI::App& app, ConvertChoices& choices) {
  CLI::App* convert =
      app.add_subcommand("convert", "Convert a units sheet into Static.spr in the sheet's folder");
  std::vector<int> heights(kIconHeights.begin(), kIconHeights.end());
  convert
      ->add_option("--height", choices.height,
                   "Unit icon height of units whose health bar is hidden (default 768)")
      ->check(CLI::IsMember(heights));
  convert
      ->add_option("--hide", choices.hide,
                   "Sprites 0 to 80 whose health bar is hidden, e.g. 0,9,40-44")
      ->check(CLI::Validator(
          [](std::string& text) {
            // For a CLI11 validator an empty string means the text is accepted; any other string
            // is shown as the error.
            return ParseHideList(text) ? std::string() : "expected indices 0 to 80, e.g. 0,9,40-44";
          },
          "LIST"));
  AddBackupOption(*convert, choices.backup, kOutputFileName);
  convert->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")
      ->required();
  return convert;
}

int RunConvert(const ConvertChoices& choices, const CliStreams& streams) {
  GenerationOptions options;
  options.iconHeight = static_cast<std::int16_t>(choices.height);
  // The validator on --hide has already accepted this text, so the optional holds flags; the
  // default empty text sets none.
  options.hideHealthBar = *ParseHideList(choices.hide);
  TerminalDialogs dialogs(ChooseBackupMode(choices.backup, streams.inputIsTerminal), streams.in,
                          streams.out, streams.err);
  return ExitCodeFor(RunGeneration(choices.unitsPath, options, dialogs));
}

} // namespace tamblor

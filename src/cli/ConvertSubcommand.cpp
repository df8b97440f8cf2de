#include "cli/ConvertSubcommand.h"

#include "cli/CommonText.h"
#include "cli/DecimalNumber.h"
#include "cli/DecimalOption.h"
#include "cli/SpriteList.h"
#include "cli/TerminalDialogs.h"
#include "command/ConvertCommand.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace tamblor {

CLI::App* AddConvert(CLI::App& app, ConvertChoices& choices) {
  CLI::App* convert = app.add_subcommand("convert", std::string("Convert a units sheet into ") +
                                                        kOutputFileName + " in the sheet's folder");
  const std::vector<int> heights(kIconHeights.begin(), kIconHeights.end());
  AddDecimalOption(*convert, "--height", choices.height,
                   "Unit icon height of units whose health bar is hidden" + DefaultHeightText(),
                   heights);
  convert
      ->add_option_function<std::string>(
          "--hide",
          [&choices](const std::string& text) {
            const auto flags = ParseSpriteList(text);
            if (!flags) {
              throw CLI::ValidationError("--hide", "expected sprite numbers 0 to 80 in decimal "
                                                   "digits, with ranges, e.g. 0,9,40-44, got " +
                                                       ShownArgument(text));
            }
            choices.hide = *flags;
          },
          "Sprites 0 to 80 whose health bar is hidden, e.g. 0,9,40-44")
      ->type_name("LIST");
  AddBackupOption(*convert, choices.backup, kOutputFileName);
  convert->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")
      ->required();
  return convert;
}

int RunConvert(const ConvertChoices& choices, const CliStreams& streams) {
  GenerationOptions options;
  options.iconHeight = static_cast<std::int16_t>(choices.height);
  options.hideHealthBar = choices.hide;
  TerminalDialogs dialogs(ChooseBackupMode(choices.backup, streams.inputIsTerminal), streams.in,
                          streams.out, streams.err);
  return ExitCodeFor(RunGeneration(choices.unitsPath, options, dialogs));
}

} // namespace tamblor

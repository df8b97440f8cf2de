#include "cli/ConvertSubcommand.h"

#include "cli/CommonText.h"
#include "cli/DecimalOption.h"
#include "cli/TerminalDialogs.h"
#include "command/BmpName.h"
#include "command/ConvertCommand.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"
#include "command/SpriteList.h"
#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {

CLI::App* AddConvert(CLI::App& app, ConvertChoices& choices) {
  CLI::App* convert =
      app.add_subcommand(kConvertSubcommand.name, std::string("Convert a units sheet into ") +
                                                      kOutputFileName + " in the sheet's folder");
  const std::vector<int> heights(kIconHeights.begin(), kIconHeights.end());
  AddDecimalOption(*convert, "--height", choices.height,
                   "Unit icon height of units whose health bar is hidden" + DefaultHeightText(),
                   heights);
  convert
      ->add_option_function<std::vector<std::string>>(
          "--hide",
          [&choices](const std::vector<std::string>& texts) {
            // Each --hide adds its units to those of the others.
            for (const std::string& text : texts) {
              const auto flags = ParseSpriteList(text);
              if (!flags) {
                throw CLI::ValidationError("--hide", SpriteListUsageError(text));
              }
              for (std::size_t i = 0; i < flags->size(); ++i) {
                choices.hide[i] = choices.hide[i] || (*flags)[i];
              }
            }
          },
          "Units 0 to 80 whose health bar is hidden, e.g. '0, 9, 40-44'; may be given more "
          "than once")
      // One list per --hide, never the words after it: UNITS_PATH follows.
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all()
      ->type_name("LIST");
  AddBackupOption(*convert, choices.backup, kOutputFileName);
  convert->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")
      ->required();
  return convert;
}

namespace {

// Where names differ in letter case, a mask saved as "Units_Mask.bmp" is not
// the mask of "units.bmp": said on err, and the conversion goes on without
// it. Nothing is said for a name that convert refuses anyway.
void NoteMaskInOtherCase(const std::string& unitsPath, std::ostream& err) {
  try {
    CheckBmpName(unitsPath);
    const std::string found = FindMaskInOtherCase(unitsPath);
    if (found.empty()) {
      return;
    }
    const std::string maskPath = MaskPathFor(unitsPath);
    err << "note: " << found.substr(FolderPartLength(found)) << " differs from the mask's name "
        << maskPath.substr(FolderPartLength(maskPath))
        << " only in letter case and is not used; rename it to use it\n";
  } catch (const ErrorInfo&) {
    // not a .bmp name: the conversion says so
  } catch (const std::bad_alloc&) {
    // the note is left out; the conversion reports its own
  }
}

} // namespace

int RunConvert(const ConvertChoices& choices, const CliStreams& streams) {
  NoteMaskInOtherCase(choices.unitsPath, streams.err);
  GenerationOptions options;
  options.iconHeight = static_cast<std::int16_t>(choices.height);
  options.hideHealthBar = choices.hide;
  TerminalDialogs dialogs(ChooseBackupMode(choices.backup, streams.inputIsTerminal), streams.in,
                          streams.out, streams.err);
  dialogs.SetFileRead(choices.unitsPath);
  return ExitCodeFor(RunGeneration(choices.unitsPath, options, dialogs));
}

const Subcommand kConvertSubcommand{
    "convert", "[--height N] [--hide LIST]... [--backup MODE] UNITS_PATH",
    [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<ConvertChoices>();
      return AttachedSubcommand{AddConvert(app, *choices),
                                [choices, &streams] { return RunConvert(*choices, streams); }};
    }};

} // namespace tamblor

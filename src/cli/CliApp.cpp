#include "cli/CliApp.h"

#include "cli/CheckCommand.h"
#include "cli/HideList.h"
#include "cli/InspectCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/TerminalDialogs.h"
#include "generate/GenerationCommand.h"

#include <CLI/CLI.hpp>

#include <map>
#include <ostream>

namespace tamblor {

namespace {

struct ConvertChoices {
  int height = kDefaultIconHeight;
  std::string hide;
  std::string backup;
  std::string unitsPath;
};

void AddConvert(CLI::App& app, ConvertChoices& choices) {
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
            return ParseHideList(text) ? std::string() : "expected indices 0 to 80, e.g. 0,9,40-44";
          },
          "LIST"));
  convert
      ->add_option("--backup", choices.backup,
                   "Answer when Static.spr and Static.spr.bak both exist: ask (default on a "
                   "terminal), replace, keep or cancel")
      ->check(CLI::IsMember({"ask", "replace", "keep", "cancel"}));
  convert->add_option("UNITS_PATH", choices.unitsPath, "The units sheet, a 24-bit .bmp")
      ->required();
}

BackupMode ChooseBackupMode(const std::string& choice, bool inputIsTerminal) {
  static const std::map<std::string, BackupMode> kModes = {{"ask", BackupMode::Ask},
                                                           {"replace", BackupMode::Replace},
                                                           {"keep", BackupMode::Keep},
                                                           {"cancel", BackupMode::Cancel}};
  if (choice.empty()) {
    return inputIsTerminal ? BackupMode::Ask : BackupMode::CancelWithoutTerminal;
  }
  return kModes.at(choice);
}

int RunConvert(const ConvertChoices& choices, const CliStreams& streams) {
  GenerationOptions options;
  options.iconHeight = static_cast<std::int16_t>(choices.height);
  options.hideHealthBar = *ParseHideList(choices.hide);
  TerminalDialogs dialogs(ChooseBackupMode(choices.backup, streams.inputIsTerminal), streams.in,
                          streams.out, streams.err);
  switch (RunGeneration(choices.unitsPath, options, dialogs)) {
  case GenerationOutcome::Succeeded:
    return kExitSuccess;
  case GenerationOutcome::Aborted:
    return kExitCancelled;
  case GenerationOutcome::Failed:
    break;
  }
  return kExitFailure;
}

} // namespace

int RunCli(const std::vector<std::string>& args, CliStreams streams) {
  CLI::App app("Tamblor: turns a units sheet into the game's Static.spr", "tamblor-cli");
  app.set_version_flag("--version", std::string("tamblor-cli ") + TAMBLOR_VERSION);
  app.require_subcommand(1);
  ConvertChoices choices;
  AddConvert(app, choices);
  InspectChoices inspectChoices;
  const CLI::App* inspect = AddInspect(app, inspectChoices);
  PreviewChoices previewChoices;
  const CLI::App* preview = AddPreview(app, previewChoices);
  CheckChoices checkChoices;
  const CLI::App* check = AddCheck(app, checkChoices);

  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    streams.out << app.help();
    return kExitSuccess;
  } catch (const CLI::CallForAllHelp&) {
    streams.out << app.help("", CLI::AppFormatMode::All);
    return kExitSuccess;
  } catch (const CLI::CallForVersion& e) {
    streams.out << e.what() << '\n';
    return kExitSuccess;
  } catch (const CLI::ParseError& e) {
    streams.err << "tamblor-cli: " << e.what() << "\n"
                << "Usage: tamblor-cli convert [--height N] [--hide LIST] [--backup MODE] "
                   "UNITS_PATH\n"
                << "       tamblor-cli inspect FILE [--json]\n"
                << "       tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]\n"
                << "       tamblor-cli check UNITS_PATH\n"
                << "Run 'tamblor-cli --help' for more.\n";
    return kExitUsage;
  }
  if (app.got_subcommand("convert")) {
    return RunConvert(choices, streams);
  }
  if (inspect->parsed()) {
    return RunInspect(inspectChoices, streams);
  }
  if (preview->parsed()) {
    return RunPreview(previewChoices, streams);
  }
  if (check->parsed()) {
    return RunCheck(checkChoices, streams);
  }
  return kExitUsage;
}

} // namespace tamblor

#include "cli/CliApp.h"

#include "cli/CheckCommand.h"
#include "cli/ConvertCommand.h"
#include "cli/InspectCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/ReplaceCommand.h"
#include "cli/TemplateCommand.h"
#include "cli/UnpackCommand.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tamblor {

int RunCli(const std::vector<std::string>& args, CliStreams streams) {
  CLI::App app("Tamblor: turns a units sheet into the game's Static.spr", "tamblor-cli");
  app.set_version_flag("--version", std::string("tamblor-cli ") + TAMBLOR_VERSION);
  app.require_subcommand(1);
  // "/mods/Units.bmp" is a path, never a Windows-style switch; the
  // subcommands inherit this.
  app.allow_windows_style_options(false);
  ConvertChoices convertChoices;
  const CLI::App* convert = AddConvert(app, convertChoices);
  InspectChoices inspectChoices;
  const CLI::App* inspect = AddInspect(app, inspectChoices);
  PreviewChoices previewChoices;
  const CLI::App* preview = AddPreview(app, previewChoices);
  CheckChoices checkChoices;
  const CLI::App* check = AddCheck(app, checkChoices);
  ReplaceChoices replaceChoices;
  const CLI::App* replace = AddReplace(app, replaceChoices);
  UnpackChoices unpackChoices;
  const CLI::App* unpack = AddUnpack(app, unpackChoices);
  TemplateChoices templateChoices;
  const CLI::App* templateCommand = AddTemplate(app, templateChoices);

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
                << "       tamblor-cli replace SPRITE_FILE INDEX PICTURE_PATH [--hide] "
                   "[--height N] [--backup MODE]\n"
                << "       tamblor-cli unpack SPRITE_FILE UNITS_PATH [--force]\n"
                << "       tamblor-cli template UNITS_PATH\n"
                << "Run 'tamblor-cli --help' for more.\n";
    return kExitUsage;
  }
  if (convert->parsed()) {
    return RunConvert(convertChoices, streams);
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
  if (replace->parsed()) {
    return RunReplaceCommand(replaceChoices, streams);
  }
  if (unpack->parsed()) {
    return RunUnpack(unpackChoices, streams);
  }
  if (templateCommand->parsed()) {
    return RunTemplate(templateChoices, streams);
  }
  return kExitUsage;
}

} // namespace tamblor

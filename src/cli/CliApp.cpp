#include "cli/CliApp.h"

#include "cli/CheckSubcommand.h"
#include "cli/ConvertSubcommand.h"
#include "cli/InspectSubcommand.h"
#include "cli/PreviewSubcommand.h"
#include "cli/ReplaceSubcommand.h"
#include "cli/TemplateSubcommand.h"
#include "cli/UnpackSubcommand.h"
#include "command/ConvertCommand.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <utility>

namespace tamblor {

namespace {

// Parses args and runs the command named. Returns its exit code.
int RunCommandLine(const std::vector<std::string>& args, const CliStreams& streams) {
  CLI::App app(std::string("Tamblor: turns a units sheet into the game's ") + kOutputFileName,
               "tamblor-cli");
  app.set_version_flag("--version", std::string("tamblor-cli ") + TAMBLOR_VERSION);
  app.require_subcommand(1);
  // "/mods/Units.bmp" is a path, never a Windows-style switch; the
  // subcommands inherit this.
  app.allow_windows_style_options(false);
  // Each command's subcommand, and how it runs once parsed.
  std::vector<std::pair<const CLI::App*, std::function<int()>>> commands;
  ConvertChoices convertChoices;
  commands.emplace_back(AddConvert(app, convertChoices),
                        [&] { return RunConvert(convertChoices, streams); });
  InspectChoices inspectChoices;
  commands.emplace_back(AddInspect(app, inspectChoices),
                        [&] { return RunInspect(inspectChoices, streams); });
  PreviewChoices previewChoices;
  commands.emplace_back(AddPreview(app, previewChoices),
                        [&] { return RunPreview(previewChoices, streams); });
  CheckChoices checkChoices;
  commands.emplace_back(AddCheck(app, checkChoices),
                        [&] { return RunCheck(checkChoices, streams); });
  ReplaceChoices replaceChoices;
  commands.emplace_back(AddReplace(app, replaceChoices),
                        [&] { return RunReplaceCommand(replaceChoices, streams); });
  UnpackChoices unpackChoices;
  commands.emplace_back(AddUnpack(app, unpackChoices),
                        [&] { return RunUnpack(unpackChoices, streams); });
  TemplateChoices templateChoices;
  commands.emplace_back(AddTemplate(app, templateChoices),
                        [&] { return RunTemplate(templateChoices, streams); });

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
                << "       tamblor-cli preview FILE OUT.png [--scale N] [--show-mask] [--force]\n"
                << "       tamblor-cli check UNITS_PATH\n"
                << "       tamblor-cli replace SPRITE_FILE INDEX PICTURE_PATH [--hide] "
                   "[--height N] [--backup MODE]\n"
                << "       tamblor-cli unpack SPRITE_FILE UNITS_PATH [--force]\n"
                << "       tamblor-cli template UNITS_PATH\n"
                << "Run 'tamblor-cli --help' for more.\n";
    return kExitUsage;
  }
  for (const auto& [command, run] : commands) {
    if (command->parsed()) {
      return run();
    }
  }
  return kExitUsage;
}

} // namespace

int RunCli(const std::vector<std::string>& args, const CliStreams& streams) {
  const int exitCode = RunCommandLine(args, streams);
  // Output that never arrived (a full disk, a closed pipe) is a failure, as
  // for every tool whose output is read by another.
  streams.out.flush();
  if (streams.out) {
    return exitCode;
  }
  const std::string reason = streams.outFailureReason ? streams.outFailureReason() : "";
  streams.err << "tamblor-cli: cannot write to standard output" << (reason.empty() ? "" : ": ")
              << reason << '\n';
  return kExitFailure;
}

} // namespace tamblor

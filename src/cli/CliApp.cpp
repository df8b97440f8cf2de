#include "cli/CliApp.h"

#include "cli/CheckSubcommand.h"
#include "cli/ConvertSubcommand.h"
#include "cli/InspectSubcommand.h"
#include "cli/PreviewSubcommand.h"
#include "cli/ReplaceSubcommand.h"
#include "cli/Subcommand.h"
#include "cli/TemplateSubcommand.h"
#include "cli/ToBmpSubcommand.h"
#include "cli/UnpackSubcommand.h"
#include "command/OutputName.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblor {

namespace {

const Subcommand* FindCommand(std::string_view name) {
  const auto all = Subcommands();
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const Subcommand* c) { return c->name == name; });
  return found == all.end() ? nullptr : *found;
}

// The command word: the first argument that is not an option (the program
// itself takes no option with a value), or empty.
std::string_view CommandWord(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!args[i].starts_with('-')) {
      return args[i];
    }
  }
  return {};
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits (insert, delete, replace, swap two neighbours) that turn a into b,
// letter case aside.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && LowerAscii(a[i - 1]) == LowerAscii(b[j - 2]) &&
          LowerAscii(a[i - 2]) == LowerAscii(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

std::span<const Subcommand* const> Subcommands() {
  static constexpr std::array<const Subcommand*, 8> kAll{
      &kConvertSubcommand, &kInspectSubcommand, &kPreviewSubcommand,  &kCheckSubcommand,
      &kReplaceSubcommand, &kUnpackSubcommand,  &kTemplateSubcommand, &kToBmpSubcommand};
  return kAll;
}

std::string NearestCommand(std::string_view word) {
  // Two edits or fewer: a typing slip. Longer words are also taken as the
  // start of a command ("temp" for "template") when only one starts so.
  constexpr std::size_t kMostEdits = 2;
  constexpr std::size_t kShortestPrefix = 2;
  std::string_view nearest;
  std::size_t fewest = kMostEdits + 1;
  const auto all = Subcommands();
  for (const Subcommand* command : all) {
    const std::size_t edits = EditDistance(word, command->name);
    if (edits < fewest) {
      fewest = edits;
      nearest = command->name;
    }
  }
  if (nearest.empty() && word.size() >= kShortestPrefix) {
    const auto startsWith = [&](const Subcommand* c) {
      return StartsWithIgnoringCase(c->name, word);
    };
    if (std::count_if(all.begin(), all.end(), startsWith) == 1) {
      nearest = (*std::find_if(all.begin(), all.end(), startsWith))->name;
    }
  }
  return std::string(nearest);
}

namespace {

// A command word that names no command: says so, with the nearest command
// or, without one, every command.
void ShowUnknownCommand(std::ostream& err, std::string_view word) {
  err << "tamblor-cli: unknown command \"" << word << '"';
  const std::string nearest = NearestCommand(word);
  if (nearest.empty()) {
    err << "\nThe commands are";
    const char* separator = " ";
    for (const Subcommand* command : Subcommands()) {
      err << std::exchange(separator, ", ") << command->name;
    }
    err << ".\n";
  } else {
    err << "; did you mean \"" << nearest << "\"?\n";
  }
  err << "Run 'tamblor-cli --help' for more.\n";
}

// The usage of the command named, or of every command.
void ShowUsage(std::ostream& err, const Subcommand* command) {
  if (command != nullptr) {
    err << "Usage: tamblor-cli " << command->name << ' ' << command->synopsis << '\n'
        << "Run 'tamblor-cli " << command->name << " --help' for more.\n";
    return;
  }
  const char* start = "Usage: ";
  for (const Subcommand* each : Subcommands()) {
    err << std::exchange(start, "       ") << "tamblor-cli " << each->name << ' ' << each->synopsis
        << '\n';
  }
  err << "Run 'tamblor-cli --help' for more.\n";
}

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
  std::vector<AttachedSubcommand> commands;
  for (const Subcommand* command : Subcommands()) {
    commands.push_back(command->attach(app, streams));
  }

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
    const std::string_view word = CommandWord(args);
    const Subcommand* command = FindCommand(word);
    if (!word.empty() && command == nullptr) {
      ShowUnknownCommand(streams.err, word);
      return kExitUsage;
    }
    streams.err << "tamblor-cli: " << e.what() << "\n";
    ShowUsage(streams.err, command);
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

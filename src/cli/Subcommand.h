#pragma once

// One command of tamblor-cli, all that the program knows of it in one
// place: the parser, the usage lines, the suggestion for a mistyped command,
// and the lists of commands that the manual page and the README are checked
// against, are all made from these.

#include "cli/CliApp.h"

#include <functional>
#include <span>

namespace CLI {
class App;
}

namespace tamblor {

// A command added to the parser, and what runs it once it is parsed.
struct AttachedSubcommand {
  CLI::App* command;
  std::function<int()> run; // returns the exit code
};

struct Subcommand {
  const char* name;     // the command word
  const char* synopsis; // its usage, after "tamblor-cli NAME "
  // Adds the command to app; the choices it parses live in the returned
  // run, which writes to streams.
  AttachedSubcommand (*attach)(CLI::App& app, const CliStreams& streams);
};

// Every command, in the order of the usage lines.
std::span<const Subcommand* const> Subcommands();

} // namespace tamblor

#pragma once

// The check command of tamblor-cli: kCheckSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kCheckSubcommand;

struct CheckChoices {
  std::string unitsPath;
  bool strict = false; // notes fail the check too
};

CLI::App* AddCheck(CLI::App& app, CheckChoices& choices);

// Looks at the sheet and the mask beside it, as convert would find them,
// and prints one line per finding on out, each starting "error: " or
// "note: ", then how many of each. Returns 0 without errors (and, when
// strict, without notes), 1 otherwise, and 1 with the error box's text on
// err (convert's texts) when a file cannot be read. Writes no file.
int RunCheck(const CheckChoices& choices, const CliStreams& streams);

} // namespace tamblor

#pragma once

// The inspect command of tamblor-cli: kInspectSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kInspectSubcommand;

struct InspectChoices {
  std::string path;
  bool json = false;
};

// Adds the subcommand to app, filling choices when it is parsed.
CLI::App* AddInspect(CLI::App& app, InspectChoices& choices);

// Prints the summary and the checks of the sprite file. Returns 0 when the
// file reads and every check holds, 1 when a check fails or the file cannot
// be read (the error box's text on err).
int RunInspect(const InspectChoices& choices, const CliStreams& streams);

} // namespace tamblor

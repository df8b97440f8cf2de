#pragma once

// tamblor-cli inspect FILE [--json]

#include "cli/CliApp.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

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

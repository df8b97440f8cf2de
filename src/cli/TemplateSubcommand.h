#pragma once

// The template command of tamblor-cli: kTemplateSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kTemplateSubcommand;

struct TemplateChoices {
  std::string unitsPath;
};

CLI::App* AddTemplate(CLI::App& app, TemplateChoices& choices);

// Runs WriteTemplate (a blank units sheet at unitsPath, never over a file)
// and prints what it wrote and the convert command to run once units are
// drawn. Returns 0, or 1 with the error box's text on err (58 when the name
// is taken, 518 for a name without .bmp).
int RunTemplate(const TemplateChoices& choices, const CliStreams& streams);

} // namespace tamblor

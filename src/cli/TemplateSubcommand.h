#pragma once

// tamblor-cli template UNITS_PATH

#include "cli/CliApp.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

struct TemplateChoices {
  std::string unitsPath;
};

CLI::App* AddTemplate(CLI::App& app, TemplateChoices& choices);

// Writes the blank units sheet (BlankSheet) at unitsPath, under a lock of
// its folder, only where nothing is: an existing file, even one that
// appears while it is written, is never replaced (58). Prints what it wrote.
// Returns 0, or 1 with the error box's text on err (518 for a name without
// .bmp).
int RunTemplate(const TemplateChoices& choices, const CliStreams& streams);

} // namespace tamblor

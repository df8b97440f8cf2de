#pragma once

// tamblor-cli convert [--height N] [--hide LIST] [--backup MODE] UNITS_PATH

#include "cli/CliApp.h"
#include "sheet/GenerateSpriteFile.h"

#include <array>
#include <string>

namespace CLI {
class App;
}

namespace tamblor {

struct ConvertChoices {
  int height = kDefaultIconHeight;
  std::array<bool, kSpriteCount> hide{}; // the units whose health bar is hidden
  std::string backup;
  std::string unitsPath;
};

// Adds the subcommand to app, filling choices when it is parsed.
CLI::App* AddConvert(CLI::App& app, ConvertChoices& choices);

// Runs the convert command on the sheet with the terminal's message
// boxes. Returns 0 after success, 1 after a failure (its message on err),
// 3 when the backup question was answered Cancel.
int RunConvert(const ConvertChoices& choices, const CliStreams& streams);

} // namespace tamblor

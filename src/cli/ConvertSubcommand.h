#pragma once

// The convert command of tamblor-cli: kConvertSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"
#include "sheet/GenerateSpriteFile.h"

#include <array>
#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kConvertSubcommand;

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

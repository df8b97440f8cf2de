#pragma once

// The unpack command of tamblor-cli: kUnpackSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kUnpackSubcommand;

struct UnpackChoices {
  std::string spritePath;
  std::string unitsPath;
  bool force = false;
};

CLI::App* AddUnpack(CLI::App& app, UnpackChoices& choices);

// Runs UnpackToSheet and prints what it wrote and, as its last line, the
// convert command that rebuilds the sprite file. Returns 0; 1 with every
// reason on err when a sheet cannot hold the sprites or (without force) names
// are taken, or with the error box's text on err when a file cannot be read
// or written (the sprite file's 515 when it is damaged, 518 for a name
// without .bmp).
int RunUnpack(const UnpackChoices& choices, const CliStreams& streams);

} // namespace tamblor

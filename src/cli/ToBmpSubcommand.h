#pragma once

// The to-bmp command of tamblor-cli: kToBmpSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kToBmpSubcommand;

struct ToBmpChoices {
  std::string picturePath;
  std::string outputPath;
  bool mask = false;
  bool force = false;
};

CLI::App* AddToBmp(CLI::App& app, ToBmpChoices& choices);

// Runs WriteToBmp with the PNG decoder (DecodePng): the picture written as
// a 24-bit bitmap at outputPath, replacing a file there only with force.
// Prints the size written and what became of the transparent pixels, and
// for a picture of a sheet's size the convert command to run next. Returns
// 0, or 1 with the error box's text on err.
int RunToBmp(const ToBmpChoices& choices, const CliStreams& streams);

} // namespace tamblor

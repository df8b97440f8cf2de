#pragma once

// The preview command of tamblor-cli: kPreviewSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kPreviewSubcommand;

struct PreviewChoices {
  std::string path;
  std::string outputPath;
  int scale = 1;
  bool showMask = false;
  bool force = false;
};

CLI::App* AddPreview(CLI::App& app, PreviewChoices& choices);

// Runs WritePreview with the PNG encoder (EncodePng): the sprite file drawn
// as a units sheet into a new PNG at outputPath, replacing a file there only
// with force and never the sprite file itself. Prints the picture's size.
// Returns 0, or 1 with the error box's text on err (every failure named by
// its file) when the sprite file cannot be read or the PNG cannot be written.
int RunPreview(const PreviewChoices& choices, const CliStreams& streams);

} // namespace tamblor

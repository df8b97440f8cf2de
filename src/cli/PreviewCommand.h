#pragma once

// tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]

#include "cli/CliApp.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

struct PreviewChoices {
  std::string path;
  std::string outputPath;
  int scale = 1;
  bool showMask = false;
};

CLI::App* AddPreview(CLI::App& app, PreviewChoices& choices);

// Draws the sprite file as a units sheet into a PNG at outputPath, replacing
// an ordinary file there all or nothing and keeping its permission bits; a
// folder, device or pipe, or the sprite file itself, is refused (75).
// Returns 0, or 1 with the error box's text on err when the sprite file
// cannot be read or the PNG cannot be written.
int RunPreview(const PreviewChoices& choices, const CliStreams& streams);

} // namespace tamblor

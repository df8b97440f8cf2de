#pragma once

// tamblor-cli preview FILE OUT.png [--scale N] [--show-mask] [--force]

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
  bool force = false;
};

CLI::App* AddPreview(CLI::App& app, PreviewChoices& choices);

// Draws the sprite file as a units sheet into a new PNG at outputPath, under
// a lock of its folder. Something already at outputPath is refused (58),
// or with force an ordinary file there is replaced all or nothing, keeping
// its permission bits; a folder, device, pipe or link is refused (75), and so
// is the sprite file itself, force or not. Returns 0, or 1 with the error
// box's text on err (every failure named by its file) when the sprite file
// cannot be read or the PNG cannot be written.
int RunPreview(const PreviewChoices& choices, const CliStreams& streams);

} // namespace tamblor

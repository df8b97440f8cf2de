#pragma once

// tamblor-cli unpack SPRITE_FILE UNITS_PATH [--force]

#include "cli/CliApp.h"
#include "sheet/GenerateSpriteFile.h"

#include <array>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace tamblor {

struct UnpackChoices {
  std::string spritePath;
  std::string unitsPath;
  bool force = false;
};

CLI::App* AddUnpack(CLI::App& app, UnpackChoices& choices);

// Turns the sprite file back into a units sheet at unitsPath and, when some
// pixel has the mask flag, its mask at MaskPathFor(unitsPath), under a lock
// of their folder. Without force nothing already at either name is replaced:
// both are looked at before either is written, and each is given its name
// only while the name is free. A file at the mask's name when no mask is
// needed is refused too (convert would read it), or with force replaced by a
// mask that marks nothing. Prints what it wrote and, as its last line, the
// convert command that rebuilds the sprite file. Returns 0; 1 with every
// reason on err when a sheet cannot hold the sprites, or with the error box's
// text on err when a file cannot be read or written (the sprite file's 515
// when it is damaged, 518 for a name without .bmp). Writes nothing unless it
// returns 0, but for the rare file that takes the mask's name while the
// sheet is being written.
int RunUnpack(const UnpackChoices& choices, const CliStreams& streams);

} // namespace tamblor

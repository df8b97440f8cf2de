#pragma once

// The replace command of tamblor-cli: kReplaceSubcommand.

#include "cli/CliApp.h"
#include "cli/Subcommand.h"
#include "sheet/GenerateSpriteFile.h"

#include <string>

namespace CLI {
class App;
}

namespace tamblor {

// Its name, usage line, parser and run.
extern const Subcommand kReplaceSubcommand;

struct ReplaceChoices {
  std::string spritePath;
  int index = 0;
  std::string picturePath;
  bool hide = false; // neither hide nor show: as the replaced unit's
  bool show = false;
  int height = 0; // 0 when --height is not given: the file's
  std::string backup;
};

// Adds the subcommand to app, filling choices when it is parsed.
CLI::App* AddReplace(CLI::App& app, ReplaceChoices& choices);

// Runs the replace command with the terminal's message boxes. Returns 0
// after success, 1 after a failure (its message on err), 3 when the backup
// question was answered Cancel.
int RunReplaceCommand(const ReplaceChoices& choices, const CliStreams& streams);

} // namespace tamblor

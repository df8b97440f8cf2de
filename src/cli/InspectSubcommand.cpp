/*
 * Wires the inspect subcommand into a CLI11 app and runs it: kInspectSubcommand creates a shared
 * InspectChoices that AddInspect fills during parsing and that the run closure reads later, and
 * RunInspect reads and checks the sprite file inside ShowingFailure, so a read error becomes a
 * message and exit code 1.
 */
#include "cli/InspectSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/CommonText.h"
#include "cli/InspectFormat.h"
#include "spritefile/SpriteFileInspection.h"
#include "spritefile/SpriteFileReader.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace tamblor {

CLI::App* AddInspect(CLI::App& app, InspectChoices& choices) {
  CLI::App* inspect = app.add_subcommand(
      kInspectSubcommand.name, "Summarise a sprite file and check the rules it should obey");
  inspect->footer("Exit 0 when the file reads and every rule holds, 1 when a rule fails (it is "
                  "named FAILED) or the file cannot be read (the error on standard error).");
  inspect->add_flag("--json", choices.json, "Print the same as JSON");
  inspect->add_option("FILE", choices.path, SpriteFileArgumentText())->required();
  return inspect;
}

int RunInspect(const InspectChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    const SpriteFileInspection inspection = InspectSpriteFile(ReadSpriteFile(choices.path));
    if (choices.json) {
      // Indents by 2, writes non-ASCII as is, and replaces invalid UTF-8 (such as a path's bytes)
      // instead of letting dump throw.
      streams.out << InspectionJson(choices.path, inspection)
                         .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
    } else {
      streams.out << InspectionText(choices.path, inspection);
    }
    // A failed check exits 1 even though the output was printed in full.
    return inspection.AllHold() ? kExitSuccess : kExitFailure;
  });
}

const Subcommand kInspectSubcommand{
    "inspect", "FILE [--json]", [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<InspectChoices>();
      return AttachedSubcommand{AddInspect(app, *choices),
                                [choices, &streams] { return RunInspect(*choices, streams); }};
    }};

} // namespace tamblor

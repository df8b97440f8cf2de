/*
 * Defines the template command, which writes a blank units sheet for the user to draw on.
 * AddTemplate registers the one required path. RunTemplate calls WriteTemplate, then prints what
 * was written, a note when a mask already lies beside the new sheet, the convert command to run
 * next, and any left files. kTemplateSubcommand's attach function shares one TemplateChoices
 * between the parser and the run closure.
 */
#include "cli/TemplateSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/CommonText.h"
#include "cli/RebuildLine.h"
#include "command/LeftFilesNote.h"
#include "command/MaskLookup.h"
#include "command/TemplateCommand.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <ostream>

namespace tamblor {

CLI::App* AddTemplate(CLI::App& app, TemplateChoices& choices) {
  CLI::App* command =
      app.add_subcommand(kTemplateSubcommand.name, "Write a blank units sheet to draw units on");
  command->footer(
      "The sheet is " + SheetSizeText() + ": " + GridText() + " between grey lines, every cell " +
      kKeyColourText +
      ". A cell's top-left pixel gives its key colour, which convert "
      "makes transparent, so what stays magenta is not drawn. Never replaces a file. Exit 0, or "
      "1 with the error on standard error.");
  command->add_option("UNITS_PATH", choices.unitsPath, "The new units sheet, a .bmp")->required();
  return command;
}

int RunTemplate(const TemplateChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    const std::string& path = choices.unitsPath;
    const TemplateOutcome outcome = WriteTemplate(path);
    streams.out << "Wrote the blank units sheet " << path << " (" << SheetSizeText()
                << "): " << kCellsPerSide * kCellsPerSide << " cells of " << CellSizeText()
                << " between grey lines, every cell " << kKeyColourText
                << ", the key colour, which stays transparent.\n";
    // A file already at the mask's path would be read by convert along with the new sheet, so the
    // user is told of it here.
    if (outcome.maskThere) {
      streams.out << "Note: convert will also read " << MaskPathFor(path)
                  << " as the sheet's mask.\n";
    }
    // ConvertCommandFor is given default GenerationOptions. It quotes the path for the platform's
    // shell and puts it after "--" when it starts with '-'.
    streams.out << "Draw each unit into its cell, then: " << ConvertCommandFor(path, {}) << '\n';
    streams.out << LeftFilesLines(outcome.leftFiles);
    return kExitSuccess;
  });
}

const Subcommand kTemplateSubcommand{
    "template", "UNITS_PATH", [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<TemplateChoices>();
      return AttachedSubcommand{AddTemplate(app, *choices),
                                [choices, &streams] { return RunTemplate(*choices, streams); }};
    }};

} // namespace tamblor

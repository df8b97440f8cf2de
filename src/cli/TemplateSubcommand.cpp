#include "cli/TemplateSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/RebuildLine.h"
#include "command/ConvertCommand.h"
#include "files/ErrorInfo.h"
#include "files/FileCommit.h"
#include "sheet/UnpackSpriteFile.h"
#include "bitmap/BitmapWriter.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tamblor {

CLI::App* AddTemplate(CLI::App& app, TemplateChoices& choices) {
  CLI::App* command = app.add_subcommand("template", "Write a blank units sheet to draw units on");
  command->footer(
      "The sheet is 586 x 586 pixels: 9 x 9 cells of 64 x 64 pixels between grey lines, every "
      "cell magenta (255, 0, 255). A cell's top-left pixel gives its key colour, which convert "
      "makes transparent, so what stays magenta is not drawn. Never replaces a file. Exit 0, or "
      "1 with the error on standard error.");
  command->add_option("UNITS_PATH", choices.unitsPath, "The new units sheet, a .bmp")->required();
  return command;
}

namespace {

constexpr const char* kTemplateExistsText =
    "Already exists; template writes only a new file. Choose a name that is free.";

} // namespace

int RunTemplate(const TemplateChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    const std::string& path = choices.unitsPath;
    CheckBmpName(path);
    const std::vector<std::byte> bytes = SerializeBitmap(BlankSheet());
    const std::string maskPath = MaskPathFor(path);
    bool maskThere = false;
    try {
      NamingFailures(path, [&] {
        const FolderLock lock(path);
        maskThere = QueryName(maskPath).kind != FileKind::Missing;
        FileCommit commit(FailureSource::OutputPath);
        commit.Add(path, WhenTaken::Refuse).Write(bytes);
        commit.Commit();
      });
    } catch (const ErrorInfo& error) {
      if (error.Number() == platform_errors::kFileExists) {
        throw ErrorInfo(platform_errors::kFileExists, path, kTemplateExistsText);
      }
      throw;
    }
    streams.out << "Wrote the blank units sheet " << path
                << " (586 x 586 pixels): 81 cells of 64 x 64 pixels between grey lines, every "
                   "cell magenta (255, 0, 255), the key colour, which stays transparent.\n";
    if (maskThere) {
      streams.out << "Note: convert will also read " << maskPath << " as the sheet's mask.\n";
    }
    streams.out << "Draw each unit into its cell, then: " << ConvertCommandFor(path, {}) << '\n';
    return kExitSuccess;
  });
}

} // namespace tamblor

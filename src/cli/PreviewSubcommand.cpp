#include "cli/PreviewSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/DecimalOption.h"
#include "cli/PngWriter.h"
#include "files/ErrorInfo.h"
#include "files/FileCommit.h"
#include "spritefile/SpriteFileReader.h"
#include "sheet/SpritePreview.h"

#include <CLI/CLI.hpp>

namespace tamblor {

CLI::App* AddPreview(CLI::App& app, PreviewChoices& choices) {
  CLI::App* preview =
      app.add_subcommand("preview", "Draw the sprites of a sprite file as a units sheet in a PNG");
  preview->footer(
      "The 81 sprites go into 9 x 9 cells of 64 x 64 pixels between one-pixel lines, "
      "586 x 586 pixels in all (times the scale), each pixel where the game places it. A light "
      "checkerboard shows where nothing is drawn (no pixel, or the transparent word 0x7C1F); an "
      "orange corner marks a sprite taller than 64 lines (health bar hidden), shown by its bottom "
      "64 lines. A file already at OUT.png is replaced only with --force, and never the sprite "
      "file itself. Exit 0, or 1 with the error on standard error.");
  AddDecimalOption(*preview, "--scale", choices.scale,
                   "Draw every pixel N x N times, 1 to 8 (default 1)", 1, kMaxPreviewScale);
  preview->add_flag("--show-mask", choices.showMask,
                    "Tint pixels with the mask flag: half their colour, half pure green");
  preview->add_flag("--force", choices.force, "Replace a file already at OUT.png");
  preview->add_option("FILE", choices.path, "The sprite file, e.g. Static.spr")->required();
  preview->add_option("OUT.png", choices.outputPath, "The PNG file to write")->required();
  return preview;
}

namespace {

constexpr const char* kOutputIsInputText =
    "Is the sprite file being drawn; choose another name for the picture";

constexpr const char* kOutputExistsText =
    "Already exists; preview replaces a file only when given --force.";

// Writes the picture through one commit, under a lock of its folder;
// refuses the sprite file itself. Failures name the output.
void WritePicture(const std::string& outputPath, const std::string& inputPath,
                  std::span<const std::byte> png, bool force) {
  NamingFailures(outputPath, [&] {
    const FolderLock lock(outputPath);
    const FileState target = QueryName(outputPath);
    if (target.kind == FileKind::Ordinary && target.identity == QueryFile(inputPath).identity) {
      throw ErrorInfo(platform_errors::kPathFileAccessError, outputPath, kOutputIsInputText);
    }
    if (!force && target.kind != FileKind::Missing) {
      throw ErrorInfo(platform_errors::kFileExists, outputPath, kOutputExistsText);
    }
    FileCommit commit(FailureSource::OutputPath);
    commit.Add(outputPath, force ? WhenTaken::Replace : WhenTaken::Refuse).Write(png);
    commit.Commit();
  });
}

} // namespace

int RunPreview(const PreviewChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    // Drawn at scale 1 and enlarged row by row as it is encoded: the
    // enlarged picture (66 MB at scale 8) is never held.
    const RgbImage sheet =
        RenderPreview(ReadSpriteFile(choices.path), {.scale = 1, .showMask = choices.showMask});
    WritePicture(choices.outputPath, choices.path, EncodePng(sheet, choices.scale), choices.force);
    streams.out << "Preview of " << choices.path << " written to " << choices.outputPath << " ("
                << sheet.width * choices.scale << " x " << sheet.height * choices.scale
                << " pixels).\n";
    return kExitSuccess;
  });
}

} // namespace tamblor

/*
 * Defines the preview command. AddPreview registers its options and arguments on the parser,
 * filling a PreviewChoices. RunPreview later checks the output name, hands the choices to
 * WritePreview with EncodePng as the encoder, and prints the picture's size and any left files.
 * The attach function of kPreviewSubcommand makes one shared PreviewChoices that both the parser
 * and the run closure hold, so the run reads the values the parser filled. ShowingFailure turns
 * anything thrown inside RunPreview into text on the error stream and an exit code.
 */
#include "cli/PreviewSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/CommonText.h"
#include "cli/DecimalOption.h"
#include "cli/PngWriter.h"
#include "command/LeftFilesNote.h"
#include "command/PreviewCommand.h"
#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFile.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace tamblor {

// Registers the subcommand on app and binds each option to a field of choices, so choices must
// outlive both the parse and the run. The footer is built from the shared text helpers and
// constants, so its counts and sizes follow them.
CLI::App* AddPreview(CLI::App& app, PreviewChoices& choices) {
  CLI::App* preview = app.add_subcommand(
      kPreviewSubcommand.name, "Draw the sprites of a sprite file as a units sheet in a PNG");
  preview->footer(
      "The " + std::to_string(kSpriteCount) + " sprites go into " + GridText() +
      " between one-pixel lines, " + SheetSizeText() +
      " in all (times the scale), each pixel where the game places it. A light "
      "checkerboard shows where nothing is drawn (no pixel, or the transparent word 0x7C1F); an "
      "orange corner marks a sprite taller than " +
      std::to_string(kCellSize) + " lines (health bar hidden), shown by its bottom " +
      std::to_string(kCellSize) +
      " lines. OUT.png must end in .png (any letter case) unless --force is given. A file "
      "already at OUT.png is replaced only with --force, and never the sprite file itself. Exit "
      "0, or 1 with the error on standard error.");
  // AddDecimalOption holds --scale between 1 and kMaxPreviewScale, so RunPreview never sees 0 or a
  // negative scale.
  AddDecimalOption(*preview, "--scale", choices.scale,
                   "Draw every pixel N x N times, 1 to " + std::to_string(kMaxPreviewScale) +
                       " (default 1)",
                   1, kMaxPreviewScale);
  preview->add_flag("--show-mask", choices.showMask,
                    "Tint pixels with the mask flag: half their colour, half pure green");
  preview->add_flag("--force", choices.force,
                    "Replace a file already at OUT.png; allow an OUT.png not ending in .png");
  preview->add_option("FILE", choices.path, SpriteFileArgumentText())->required();
  preview->add_option("OUT.png", choices.outputPath, "The PNG file to write")->required();
  return preview;
}

namespace {

// Compares the last four characters with ".png", lowering only the path's characters. So
// "Units.PNG" and "a.Png" match, while "png" (shorter than four characters) and "Units.bmp" do
// not.
bool EndsInPng(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  return path.size() >= kPng.size() &&
         std::equal(kPng.begin(), kPng.end(), path.end() - static_cast<std::ptrdiff_t>(kPng.size()),
                    [](char ending, char c) {
                      // The cast to unsigned char keeps tolower defined for bytes above 127 where
                      // char is signed.
                      return ending == std::tolower(static_cast<unsigned char>(c));
                    });
}

} // namespace

// The name check runs before WritePreview, so a refused name leaves no file written. With force,
// any name is taken.
int RunPreview(const PreviewChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    // A slip of the arguments ("preview Static.spr Units.bmp") would
    // otherwise leave a PNG under another file's name.
    if (!choices.force && !EndsInPng(choices.outputPath)) {
      throw ErrorInfo(platform_errors::kPathFileAccessError, choices.outputPath,
                      "Does not end in .png, but preview writes a PNG picture; give a name "
                      "ending in .png, or --force to write the PNG under this name.");
    }
    // EncodePng enlarges row by row as it encodes: the enlarged picture is
    // never held.
    const PreviewOutcome outcome = WritePreview(
        choices.path, choices.outputPath, {.scale = choices.scale, .showMask = choices.showMask},
        choices.force, [](const RgbImage& image, int scale) { return EncodePng(image, scale); });
    // Width and height are the ones WritePreview reports for the picture it wrote, so the printed
    // size includes the scale.
    streams.out << "Preview of " << choices.path << " written to " << choices.outputPath << " ("
                << outcome.width << " x " << outcome.height << " pixels).\n";
    streams.out << LeftFilesLines(outcome.leftFiles);
    return kExitSuccess;
  });
}

// The shared_ptr lets the parser, which fills *choices, and the stored run closure share one
// PreviewChoices after attach returns. streams is captured by reference and must outlive the run.
const Subcommand kPreviewSubcommand{
    "preview", "FILE OUT.png [--scale N] [--show-mask] [--force]",
    [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<PreviewChoices>();
      return AttachedSubcommand{AddPreview(app, *choices),
                                [choices, &streams] { return RunPreview(*choices, streams); }};
    }};

} // namespace tamblor

/*
 * Defines the to-bmp command, which rewrites a PNG or a bitmap as the 24-bit bitmap that the rest
 * of the program reads. AddToBmp registers the mask and force flags and the two paths, filling a
 * ToBmpChoices. RunToBmp hands them to WriteToBmp with DecodePng as the PNG decoder and prints
 * ToBmpReport. For a sheet-sized picture that is not a mask, it also prints the convert command to
 * run next. kToBmpSubcommand shares one ToBmpChoices between the parser and the run closure.
 */
#include "cli/ToBmpSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/CommonText.h"
#include "cli/RebuildLine.h"
#include "command/MaskLookup.h"
#include "command/ToBmpCommand.h"
#include "picture/PngReader.h"

#include <CLI/CLI.hpp>

#include <memory>

#include <ostream>

namespace tamblor {

CLI::App* AddToBmp(CLI::App& app, ToBmpChoices& choices) {
  CLI::App* command = app.add_subcommand(
      kToBmpSubcommand.name, "Write a PNG or any bitmap as the 24-bit bitmap that Tamblor reads");
  // The footer's threshold and sizes come from kOpaqueAlpha, kKeyColourText, kMaskSuffix and the
  // shared text helpers, so it follows them when they change.
  command->footer(
      std::string("PICTURE is a PNG of any kind (grey, palette, RGB, with alpha, 16 bits a "
                  "channel, interlaced) or a bitmap of any depth (1 to 32 bits, bit fields, with "
                  "or without alpha; not RLE-compressed), of any size: a sheet, a mask or one "
                  "unit's picture. Colours are kept exactly as stored: no colour management, no "
                  "gamma; a 16-bit channel gives its high byte. A pixel less than half opaque "
                  "(alpha under ") +
      std::to_string(kOpaqueAlpha) +
      " of 255) becomes the key colour of the cell it lies in: the cell's top-left pixel when "
      "that pixel is opaque, otherwise " +
      kKeyColourText + ". A picture of " + CellSizeText() +
      " is one cell; any other is laid out as a units sheet (" + GridText() +
      " between one-pixel lines, from the top-left corner), and such a pixel on a grid line "
      "becomes magenta. In a mask (OUTPUT.bmp ending in " +
      kMaskSuffix +
      ", any letter case, or --mask) it becomes black. A file already at OUTPUT.bmp is "
      "replaced only with --force. Exit 0, or 1 with the error on standard error.");
  command->add_flag("--mask", choices.mask,
                    "Write a mask: pixels less than half opaque become black");
  command->add_flag("--force", choices.force, "Replace a file already at OUTPUT.bmp");
  command->add_option("PICTURE", choices.picturePath, "The picture to read, a .png or a .bmp")
      ->required();
  command->add_option("OUTPUT.bmp", choices.outputPath, "The 24-bit bitmap to write")->required();
  return command;
}

int RunToBmp(const ToBmpChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    // The lambda wraps DecodePng, so it can be passed to WriteToBmp as the decoder for a PNG's
    // bytes. force and mask travel in the options struct.
    const ToBmpOutcome outcome = WriteToBmp(
        choices.picturePath, choices.outputPath, {.mask = choices.mask, .force = choices.force},
        [](std::span<const std::byte> bytes) { return DecodePng(bytes); });
    streams.out << ToBmpReport(outcome, choices.picturePath, choices.outputPath);
    // The convert line is printed only when both sides reach kSheetSide and the output is not a
    // mask. outcome.mask is tested, not the flag, because the footer says a mask-suffixed name
    // also makes a mask.
    if (!outcome.mask && outcome.width >= kSheetSide && outcome.height >= kSheetSide) {
      streams.out << "To make the sprite file: " << ConvertCommandFor(choices.outputPath, {})
                  << '\n';
    }
    return kExitSuccess;
  });
}

// attach makes a fresh ToBmpChoices on each call, and the run closure's copy of the shared_ptr
// keeps it alive.
const Subcommand kToBmpSubcommand{
    kToBmpCommand, "PICTURE OUTPUT.bmp [--mask] [--force]",
    [](CLI::App& app, const CliStreams& streams) {
      auto choices = std::make_shared<ToBmpChoices>();
      return AttachedSubcommand{AddToBmp(app, *choices),
                                [choices, &streams] { return RunToBmp(*choices, streams); }};
    }};

} // namespace tamblor

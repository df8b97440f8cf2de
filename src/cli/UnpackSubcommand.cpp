#include "cli/UnpackSubcommand.h"

#include "cli/CommandFailure.h"
#include "cli/RebuildLine.h"
#include "command/ConvertCommand.h"
#include "files/ErrorInfo.h"
#include "files/FileCommit.h"
#include "sheet/UnpackSpriteFile.h"
#include "bitmap/BitmapWriter.h"
#include "spritefile/SpriteFileReader.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <vector>

namespace tamblor {

CLI::App* AddUnpack(CLI::App& app, UnpackChoices& choices) {
  CLI::App* unpack = app.add_subcommand(
      "unpack", "Turn a sprite file back into a units sheet and its mask, for convert");
  unpack->footer(
      "Each sprite goes into its cell where the game draws it. Every cell is filled with magenta "
      "(255, 0, 255), the key colour, between grey lines. When some pixel has the mask flag, "
      "the mask goes beside the sheet, named with _mask.bmp as convert looks for it: white "
      "where the flag is, black elsewhere. The last line printed is the convert command that "
      "rebuilds the sprite file from them. A sprite file that a sheet cannot hold (pixels "
      "outside a cell, a drawn top-left cell pixel, hidden health bars of different or unknown "
      "heights, not 81 sprites) is refused with every reason. No file is replaced without "
      "--force. Exit 0, or 1 with the error on standard error; nothing is written then.");
  unpack->add_flag("--force", choices.force,
                   "Replace a sheet or mask already there; with no mask needed, an existing mask "
                   "is replaced by one that marks nothing");
  unpack->add_option("SPRITE_FILE", choices.spritePath, "The sprite file, e.g. Static.spr")
      ->required();
  unpack
      ->add_option("UNITS_PATH", choices.unitsPath,
                   "The units sheet to write, a .bmp; its mask goes beside it")
      ->required();
  return unpack;
}

namespace {

constexpr const char* kExistsText =
    "Already exists; unpack replaces a file only when given --force.";
constexpr const char* kUnneededMaskText =
    "No pixel of the sprite file has the mask flag, but convert would read this file as the "
    "sheet's mask. Remove it, or give --force to replace it with a mask that marks nothing.";
constexpr const char* kIsInputText =
    "Is the sprite file being unpacked; choose another name for the sheet";

// Without force, the text of each refusal, so that all are shown at once.
// A link, even one that leads nowhere, has the name.
std::vector<ErrorInfo> Refusals(const std::string& unitsPath, const std::string& maskPath,
                                bool maskNeeded) {
  std::vector<ErrorInfo> refusals;
  if (QueryName(unitsPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, unitsPath, kExistsText);
  }
  if (QueryName(maskPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, maskPath,
                          maskNeeded ? kExistsText : kUnneededMaskText);
  }
  return refusals;
}

// Refuses an output that is the sprite file being read, under any name.
void RefuseInput(const std::string& outputPath, const FileIdentity& input) {
  const FileState target = QueryName(outputPath);
  if (target.kind == FileKind::Ordinary && target.identity == input) {
    throw ErrorInfo(platform_errors::kPathFileAccessError, outputPath, kIsInputText);
  }
}

} // namespace

int RunUnpack(const UnpackChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    CheckBmpName(choices.unitsPath);
    const UnpackResult result = UnpackSpriteFile(ReadSpriteFile(choices.spritePath));
    if (!result.unpacked) {
      streams.err << choices.spritePath
                  << " cannot be unpacked into a units sheet; nothing was written:\n";
      for (const UnpackProblem& problem : result.problems) {
        streams.err << problem.text << '\n';
      }
      return kExitFailure;
    }
    const UnpackedSheet& unpacked = *result.unpacked;
    const bool maskNeeded = unpacked.mask.has_value();
    const std::string& sheetPath = choices.unitsPath;
    const std::string maskPath = MaskPathFor(sheetPath);

    // The mask lies in the sheet's folder: one lock holds both. Failures
    // from here on name the file concerned, the folder's the sheet.
    const std::optional<bool> replaceMask = NamingFailures(sheetPath, [&] {
      const FolderLock lock(sheetPath);
      if (!choices.force) {
        const std::vector<ErrorInfo> refusals = Refusals(sheetPath, maskPath, maskNeeded);
        for (const ErrorInfo& refusal : refusals) {
          streams.err << refusal.MessageText() << '\n';
        }
        if (!refusals.empty()) {
          return std::optional<bool>();
        }
      }
      const FileIdentity input = QueryFile(choices.spritePath).identity;
      RefuseInput(sheetPath, input);
      const bool maskThere = NamingFailures(maskPath, [&] {
        RefuseInput(maskPath, input);
        return QueryName(maskPath).kind != FileKind::Missing;
      });
      // Both files are written, flushed, then named together: the folder
      // never holds the new sheet beside the old mask.
      const WhenTaken whenTaken = choices.force ? WhenTaken::Replace : WhenTaken::Refuse;
      FileCommit commit(FailureSource::OutputPath);
      commit.Add(sheetPath, whenTaken).Write(SerializeBitmap(unpacked.sheet));
      if (maskNeeded) {
        commit.Add(maskPath, whenTaken).Write(SerializeBitmap(*unpacked.mask));
      } else if (maskThere) {
        commit.Add(maskPath, whenTaken).Write(SerializeBitmap(BlankMask()));
      }
      commit.Commit();
      return std::optional<bool>(!maskNeeded && maskThere);
    });
    if (!replaceMask) {
      return kExitFailure; // refused: said above
    }
    streams.out << "Wrote the units sheet " << sheetPath
                << " (586 x 586 pixels; magenta (255, 0, 255), the key colour, is "
                   "transparent).\n";
    if (maskNeeded) {
      streams.out << "Wrote the mask " << maskPath << " (white: pixels with the mask flag).\n";
    } else if (*replaceMask) {
      streams.out << "Wrote a mask that marks nothing over " << maskPath
                  << ": no pixel has the mask flag, and convert reads any file there.\n";
    } else {
      streams.out << "No mask: no pixel has the mask flag.\n";
    }
    streams.out << "To rebuild the sprite file (convert writes Static.spr beside the sheet):\n"
                << ConvertCommandFor(sheetPath, unpacked.options) << '\n';
    return kExitSuccess;
  });
}

} // namespace tamblor

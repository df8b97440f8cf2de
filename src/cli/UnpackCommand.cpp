/*
 * Defines the unpack command, which turns a sprite file back into a units sheet and, when some
 * pixel has the mask flag, a mask beside it. RunUnpack reads and unpacks the sprite file, and if
 * the sheet cannot hold it, prints every problem and stops. Otherwise it locks the sheet's folder,
 * refuses existing files unless forced, stages each output under a temporary name, and only then
 * commits them. It ends by printing the convert command that rebuilds the file, built by
 * ShellQuoted, HideListText and ConvertCommandFor. ForPath and Refusals name the file behind each
 * failure.
 */
#include "cli/UnpackCommand.h"

#include "cli/CommandFailure.h"
#include "command/GenerationCommand.h"
#include "common/ErrorInfo.h"
#include "common/FileSystem.h"
#include "generate/UnpackSpriteFile.h"
#include "import/BitmapWriter.h"
#include "spritefile/SpriteFileReader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace tamblor {

// Binds the force flag and both paths to choices, which must outlive the parse and the run.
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

// Wraps text in single quotes and writes each ' as '\'' (close the quotes, an escaped quote,
// reopen them), so a POSIX shell passes it on as one argument. For example, it's becomes
// 'it'\''s'.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Lists the hidden indexes as comma-separated runs. With 0, 1, 2, 5, 7 and 8 hidden, the text is
// 0-2,5,7-8. A single index stands alone, and none hidden gives an empty text.
std::string HideListText(const std::array<bool, kSpriteCount>& hidden) {
  std::string text;
  for (int first = 0; first < kSpriteCount; ++first) {
    if (!hidden[static_cast<std::size_t>(first)]) {
      continue;
    }
    int last = first;
    // last grows while the next index is also hidden, so first to last is one run. Setting first
    // to last lets the loop's ++first resume just after the run.
    while (last + 1 < kSpriteCount && hidden[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    text += (text.empty() ? "" : ",") + std::to_string(first);
    if (last > first) {
      text += "-" + std::to_string(last);
    }
    first = last;
  }
  return text;
}

std::string ConvertCommandFor(const std::string& unitsPath, const GenerationOptions& options) {
  std::string command = "tamblor-cli convert";
  const std::string hidden = HideListText(options.hideHealthBar);
  // --height is written only together with --hide, and only when the height differs from
  // kDefaultIconHeight.
  if (!hidden.empty() && options.iconHeight != kDefaultIconHeight) {
    command += " --height " + std::to_string(options.iconHeight);
  }
  if (!hidden.empty()) {
    command += " --hide " + hidden;
  }
  // A path that starts with '-' is no option after "--".
  command += unitsPath.starts_with('-') ? " -- " : " ";
  return command + ShellQuoted(unitsPath);
}

namespace {

constexpr const char* kExistsText =
    "Already exists; unpack replaces a file only when given --force.";
constexpr const char* kUnneededMaskText =
    "No pixel of the sprite file has the mask flag, but convert would read this file as the "
    "sheet's mask. Remove it, or give --force to replace it with a mask that marks nothing.";
constexpr const char* kIsInputText =
    "Is the sprite file being unpacked; choose another name for the sheet";

// Where a bitmap goes and what it holds, staged under its temporary name.
struct Output {
  std::string path;
  std::vector<std::byte> bytes;
  // Null until the output is staged. The commit loop dereferences it, so every Output in outputs
  // is staged before any commit.
  std::unique_ptr<StagedFile> staged;
};

// Runs body, naming path as the source of any failure.
template <typename Body>
void ForPath(const std::string& path, Body&& body) {
  // Rethrows an ErrorInfo with path as its source, so a failure from the lock or from staging
  // names the file it concerns. Other exceptions pass through unchanged.
  try {
    body();
  } catch (const ErrorInfo& error) {
    throw error.WithSource(path);
  }
}

// Without force, the text of each refusal, so that all are shown at once.
std::vector<ErrorInfo> Refusals(const std::string& unitsPath, const std::string& maskPath,
                                bool maskNeeded) {
  // Each existing file gives its own refusal, so the user sees both lines when both files are
  // present. A mask that exists but is not needed gets the text explaining that convert would
  // still read it.
  std::vector<ErrorInfo> refusals;
  if (QueryFile(unitsPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, unitsPath, kExistsText);
  }
  if (QueryFile(maskPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, maskPath,
                          maskNeeded ? kExistsText : kUnneededMaskText);
  }
  return refusals;
}

} // namespace

int RunUnpack(const UnpackChoices& choices, const CliStreams& streams) {
  return ShowingFailure(streams.err, [&] {
    // The sheet's name is checked before the sprite file is read, so a bad name fails before any
    // work is done.
    CheckBmpName(choices.unitsPath);
    const UnpackResult result = UnpackSpriteFile(ReadSpriteFile(choices.spritePath));
    // A failed unpack carries every problem. All are printed, and the run ends with the failure
    // code before anything is written.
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
    // The sheet's bytes are built now. The mask's bytes are built only once it is known that a
    // mask will be written.
    Output sheet{choices.unitsPath, SerializeBitmap(unpacked.sheet), nullptr};
    Output mask{MaskPathFor(choices.unitsPath), {}, nullptr};

    // The mask lies in the sheet's folder: one lock holds both. A folder
    // that is not there is named as the sheet's.
    std::optional<FolderLock> lock;
    // The lock is taken under ForPath with the sheet's path, so a missing folder is reported with
    // the sheet's name. It stays held until this lambda returns, covering the checks, the staging
    // and the commits.
    ForPath(choices.unitsPath, [&] { lock.emplace(choices.unitsPath); });
    // Refusals are checked while the lock is held. All of them are printed before returning, so
    // one run reports both files.
    if (!choices.force) {
      const std::vector<ErrorInfo> refusals = Refusals(sheet.path, mask.path, maskNeeded);
      for (const ErrorInfo& refusal : refusals) {
        streams.err << refusal.MessageText() << '\n';
      }
      if (!refusals.empty()) {
        return kExitFailure;
      }
    }
    // Each output is compared with the sprite file's identity, so a sheet or mask name that is the
    // sprite file itself is refused even with --force.
    const FileIdentity input = QueryFile(choices.spritePath).identity;
    // Without force an existing mask was refused above, so this is true only with --force. That
    // file is then overwritten with a blank mask.
    const bool replaceMask = !maskNeeded && QueryFile(mask.path).kind != FileKind::Missing;
    std::vector<Output*> outputs = {&sheet};
    if (maskNeeded || replaceMask) {
      mask.bytes = maskNeeded ? SerializeBitmap(*unpacked.mask) : SerializeBitmap(BlankMask());
      outputs.push_back(&mask);
    }
    // Every output is staged before any is committed, so a failure while staging either one comes
    // before any file is renamed into place.
    for (Output* output : outputs) {
      ForPath(output->path, [&] {
        const FileState target = QueryFile(output->path);
        if (target.kind != FileKind::Missing && target.identity == input) {
          throw ErrorInfo(platform_errors::kPathFileAccessError, output->path, kIsInputText);
        }
        output->staged = std::make_unique<StagedFile>(output->path, output->bytes);
      });
    }
    // Both are staged: only the renames are left.
    for (Output* output : outputs) {
      ForPath(output->path, [&] {
        // Without force, the earlier existence check and this rename are apart in time, so
        // CommitNew covers that gap. With force, Commit replaces whatever is there.
        if (choices.force) {
          output->staged->Commit();
        } else {
          output->staged->CommitNew(); // a file that appeared meanwhile stays
        }
      });
      // The sheet's line is printed right after its commit, so it appears even if the mask's
      // commit then fails.
      if (output == &sheet) {
        streams.out << "Wrote the units sheet " << sheet.path
                    << " (586 x 586 pixels; magenta (255, 0, 255), the key colour, is "
                       "transparent).\n";
      }
    }
    if (maskNeeded) {
      streams.out << "Wrote the mask " << mask.path << " (white: pixels with the mask flag).\n";
    } else if (replaceMask) {
      streams.out << "Wrote a mask that marks nothing over " << mask.path
                  << ": no pixel has the mask flag, and convert reads any file there.\n";
    } else {
      streams.out << "No mask: no pixel has the mask flag.\n";
    }
    // unpacked.options carries the hidden health bars and icon height that unpacking found in the
    // file, so the printed command rebuilds it with the same settings.
    streams.out << "To rebuild the sprite file (convert writes Static.spr beside the sheet):\n"
                << ConvertCommandFor(sheet.path, unpacked.options) << '\n';
    return kExitSuccess;
  });
}

} // namespace tamblor

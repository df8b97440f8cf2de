#include "command/UnpackCommand.h"

#include "bitmap/BitmapWriter.h"
#include "command/BmpName.h"
#include "command/MaskLookup.h"
#include "command/OutputRules.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileReader.h"

#include <utility>

namespace tamblor {

namespace {

constexpr const char* kCommandName = "unpack";

// Without force, the refusal of each name taken, so that all are shown at
// once. A link, even one that leads nowhere, has the name.
std::vector<ErrorInfo> Refusals(const std::string& sheetPath, const std::string& maskPath,
                                bool maskNeeded) {
  std::vector<ErrorInfo> refusals;
  const std::string exists = ExistsWithoutForceText(kCommandName);
  if (QueryName(sheetPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, sheetPath, exists);
  }
  if (QueryMaskName(maskPath).kind != FileKind::Missing) {
    refusals.emplace_back(platform_errors::kFileExists, maskPath,
                          maskNeeded ? exists : kUnneededMaskText);
  }
  return refusals;
}

} // namespace

UnpackOutcome UnpackToSheet(const std::string& spritePath, const std::string& unitsPath,
                            bool force) {
  CheckBmpName(unitsPath);
  UnpackResult result = UnpackSpriteFile(ReadSpriteFile(spritePath));
  UnpackOutcome outcome;
  if (!result.unpacked) {
    outcome.problems = std::move(result.problems);
    return outcome;
  }
  const UnpackedSheet& unpacked = *result.unpacked;
  const bool maskNeeded = unpacked.mask.has_value();
  const std::string& sheetPath = unitsPath;
  outcome.maskPath = MaskPathFor(sheetPath);
  const std::string& maskPath = outcome.maskPath;
  if (maskNeeded && NameBeyondLimit(maskPath)) {
    throw ErrorInfo(platform_errors::kPathFileAccessError, maskPath, kMaskNameTooLongText);
  }

  // The mask lies in the sheet's folder: one lock holds both. Failures from
  // here on name the file concerned, the folder's the sheet.
  NamingFailures(sheetPath, [&] {
    const FolderLock lock(sheetPath);
    if (!force) {
      outcome.refusals = Refusals(sheetPath, maskPath, maskNeeded);
      if (!outcome.refusals.empty()) {
        return;
      }
    }
    RefuseInputAsOutput(sheetPath, QueryName(sheetPath), spritePath, kSheetIsInputText);
    const bool maskThere = NamingFailures(maskPath, [&] {
      const FileState mask = QueryMaskName(maskPath);
      RefuseInputAsOutput(maskPath, mask, spritePath, kSheetIsInputText);
      return mask.kind != FileKind::Missing;
    });
    // Both files are written, flushed, then named together: the folder
    // never holds the new sheet beside the old mask.
    const WhenTaken whenTaken = force ? WhenTaken::Replace : WhenTaken::Refuse;
    FileCommit commit(FailureSource::OutputPath);
    outcome.leftFiles = commit.Commit([&] {
      commit.Add(sheetPath, whenTaken).Write(SerializeBitmap(unpacked.sheet));
      if (maskNeeded) {
        commit.Add(maskPath, whenTaken).Write(SerializeBitmap(*unpacked.mask));
      } else if (maskThere) {
        commit.Add(maskPath, whenTaken).Write(SerializeBitmap(BlankMask()));
      }
    });
    outcome.mask = maskNeeded  ? UnpackedMask::Written
                   : maskThere ? UnpackedMask::MarksNone
                               : UnpackedMask::None;
  });
  outcome.options = unpacked.options;
  return outcome;
}

} // namespace tamblor

/*
 * Runs one conversion for the dialog. The name must end in .bmp, a mask beside the sheet is used
 * if present, and the sprite file is built and staged. Any existing output is then moved to a
 * backup, asking first when a backup already exists, and the staged file is committed.
 * RunGeneration wraps all this: it disables the dialog's controls meanwhile and shows any raised
 * ErrorInfo or out-of-memory error as a warning.
 */
#include "generate/GenerationCommand.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tamblor {

namespace {

constexpr std::size_t kExtensionLength = 4; // ".bmp"

} // namespace

void CheckBmpName(const std::string& unitsPath) {
  // Takes the last four characters, or the whole name when it is shorter, and lowercases them.
  // "SHEET.BMP" passes; "a.bm" fails.
  std::string ending =
      unitsPath.substr(unitsPath.size() - std::min(unitsPath.size(), kExtensionLength));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending != ".bmp") {
    throw ErrorInfo(errors::kNotBmpName, unitsPath,
                    std::string(kProgramTitle) +
                        " only accepts bitmaps with the .bmp file extension.");
  }
}

std::string ProbeMask(const std::string& unitsPath) {
  std::string maskPath = MaskPathFor(unitsPath);
  try {
    (void)FileLength(maskPath);
  } catch (const ErrorInfo& error) {
    // A missing mask just means no mask, so the path is cleared. Any other error leaves the path
    // set, so GenerateSpriteFile still tries to read the mask.
    if (error.Number() == platform_errors::kFileNotFound) {
      maskPath.clear();
    }
  }
  return maskPath;
}

namespace {

// Moves an existing "Static.spr" aside. Returns false when the user cancels.
bool BackUp(const std::string& outputPath, GenerationDialogs& dialogs) {
  if (!IsOrdinaryFile(outputPath)) {
    return true;
  }
  const std::string backupPath = outputPath + kBackupSuffix;
  if (IsOrdinaryFile(backupPath)) {
    // The user is asked only when a backup already exists. Yes deletes the old backup so the
    // rename can take its name. No skips the rename, so the commit replaces the output and the old
    // backup stays. Cancel stops the run.
    switch (dialogs.AskBackup(BackupQuestionText(backupPath))) {
    case BackupAnswer::Yes:
      DeleteFile(backupPath);
      break;
    case BackupAnswer::No:
      return true; // the current file is replaced, the backup kept
    case BackupAnswer::Cancel:
      return false;
    }
  }
  RenameFile(outputPath, backupPath);
  return true;
}

GenerationOutcome ConvertAndWrite(const std::string& unitsPath, const GenerationOptions& options,
                                  GenerationDialogs& dialogs) {
  CheckBmpName(unitsPath);
  const std::string maskPath = ProbeMask(unitsPath);
  const SpriteFile spriteFile = GenerateSpriteFile(unitsPath, maskPath, options);
  const std::string outputPath = OutputPathFor(unitsPath);
  // The new file is complete on the disk before anything is moved aside, so
  // a failed write (disk full, read-only folder) leaves both files as they were.
  StagedFile output = StageSpriteFile(outputPath, spriteFile);
  // Cancel returns before Commit, so the staged file is never committed and the existing output
  // stays.
  if (!BackUp(outputPath, dialogs)) {
    dialogs.ShowMessage(MessageIcon::Information, kAbortedText);
    return GenerationOutcome::Aborted;
  }
  output.Commit();
  dialogs.ShowMessage(MessageIcon::Information, kSuccessText);
  return GenerationOutcome::Succeeded;
}

} // namespace

std::string OutputPathFor(const std::string& unitsPath) {
  // Splits on '/' only. "mods/units.bmp" gives "mods/" followed by kOutputFileName; a name with no
  // '/' gives kOutputFileName alone.
  const std::size_t separator = unitsPath.rfind('/');
  const std::string folder =
      separator == std::string::npos ? std::string() : unitsPath.substr(0, separator + 1);
  return folder + kOutputFileName;
}

std::string MaskPathFor(const std::string& unitsPath) {
  // Drops the last four characters without checking them: "units.bmp" gives "units_mask.bmp".
  return unitsPath.substr(0, unitsPath.size() - std::min(unitsPath.size(), kExtensionLength)) +
         "_mask.bmp";
}

std::string BackupQuestionText(const std::string& backupPath) {
  return backupPath + " already exists. Overwrite existing backup?";
}

GenerationOutcome RunGeneration(const std::string& unitsPath, const GenerationOptions& options,
                                GenerationDialogs& dialogs) {
  // Errors are held in pending so the controls are enabled again before a warning is shown. The
  // outcome stays Failed whenever something was raised.
  dialogs.SetControlsEnabled(false);
  std::optional<ErrorInfo> pending;
  GenerationOutcome outcome = GenerationOutcome::Failed;
  try {
    outcome = ConvertAndWrite(unitsPath, options, dialogs);
  } catch (const ErrorInfo& error) {
    pending = error;
  } catch (const std::bad_alloc&) {
    pending = OutOfMemoryError();
  }
  dialogs.SetControlsEnabled(true);
  if (pending) {
    dialogs.ShowMessage(MessageIcon::Warning, pending->MessageText());
  }
  return outcome;
}

} // namespace tamblor

#include "command/ConvertCommand.h"

#include "command/BackupPolicy.h"
#include "command/LeftFilesNote.h"
#include "command/ShownFailure.h"
#include "files/ErrorInfo.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace tamblor {

bool EndsWithAnyCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(),
                    text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

void CheckBmpName(const std::string& unitsPath) {
  if (!EndsWithAnyCase(unitsPath, kBmpExtension)) {
    std::string text = kProgramTitle;
    text += " only accepts bitmaps with the ";
    text += kBmpExtension;
    text += " file extension.";
    throw ErrorInfo(errors::kNotBmpName, unitsPath, text);
  }
}

FileState QueryMaskName(const std::string& maskPath) {
  return NameBeyondLimit(maskPath) ? FileState{} : QueryName(maskPath);
}

std::string ProbeMask(const std::string& unitsPath) {
  std::string maskPath = MaskPathFor(unitsPath);
  if (NameBeyondLimit(maskPath)) {
    return {}; // no file can have it: a sheet's name at the limit has no mask
  }
  try {
    (void)FileLength(maskPath);
  } catch (const ErrorInfo& error) {
    if (error.Number() == platform_errors::kFileNotFound) {
      // The length follows links; the name itself may still be taken.
      if (NamingFailures(maskPath, [&] { return QueryName(maskPath).kind; }) == FileKind::Link) {
        throw ErrorInfo(error.Number(), maskPath, error.Description() + kDanglingMaskText);
      }
      maskPath.clear();
    }
  }
  return maskPath;
}

namespace {

CommandOutcome ConvertAndWrite(const std::string& unitsPath, const GenerationOptions& options,
                               CommandDialogs& dialogs) {
  CheckBmpName(unitsPath);
  const std::string maskPath = ProbeMask(unitsPath);
  // A picture that is no units sheet is reported before anything is asked.
  (void)UnitsPictures(unitsPath, maskPath);
  const std::string outputPath = OutputPathFor(unitsPath);

  // From the look at the folder to the last rename, no other run works here.
  const FolderLock lock(outputPath);
  // Read after any question: the pictures as they are then, checked again.
  const BackupWrite written = WriteWithBackup(
      outputPath,
      [&](StagedFile& file) { WriteConvertedSheet(file, unitsPath, maskPath, options); }, dialogs,
      FailureSource::ProgramTitle);
  if (written.outcome == CommandOutcome::Succeeded) {
    dialogs.ShowMessage(
        MessageIcon::Information,
        WithLeftFilesNote(ConvertSuccessText(FullPath(outputPath), maskPath, written.earlier,
                                             BackupPathFor(outputPath)),
                          written.leftFiles));
  }
  return written.outcome;
}

} // namespace

void WriteConvertedSheet(StagedFile& file, const std::string& unitsPath,
                         const std::string& maskPath, const GenerationOptions& options) {
  // Each sprite goes into the file as soon as it is encoded: no model of the
  // whole file is held.
  WriteSpriteFile(file, kSpriteCount, [&](SpriteSink& sprites) {
    GenerateSpriteFile(unitsPath, maskPath, options, sprites);
  });
}

std::string OutputPathFor(const std::string& unitsPath) {
  return unitsPath.substr(0, FolderPartLength(unitsPath)) + kOutputFileName;
}

std::string MaskPathFor(const std::string& unitsPath) {
  return unitsPath.substr(0, unitsPath.size() - std::min(unitsPath.size(), kBmpExtension.size())) +
         kMaskSuffix;
}

std::string BackupQuestionText(const std::string& backupPath) {
  return backupPath + " already exists. Overwrite existing backup?";
}

std::string MaskUsedText(const std::string& maskPath) {
  return maskPath.empty() ? "no mask" : "mask: " + maskPath.substr(FolderPartLength(maskPath));
}

std::string ConvertSuccessText(const std::string& outputPath, const std::string& maskPath,
                               EarlierFile earlier, const std::string& backupPath) {
  const auto nameOf = [](const std::string& path) { return path.substr(FolderPartLength(path)); };
  std::string text = kSuccessText;
  text += "\nWritten: " + outputPath;
  text += " (" + MaskUsedText(maskPath) + "; ";
  switch (earlier) {
  case EarlierFile::None:
    text += "no earlier file to back up)";
    break;
  case EarlierFile::Backup:
    text += "the previous file is now " + nameOf(backupPath) + ")";
    break;
  case EarlierFile::Overwritten:
    text += "the previous file was overwritten, " + nameOf(backupPath) + " kept as it was)";
    break;
  }
  return text;
}

CommandOutcome RunShowingErrors(CommandDialogs& dialogs,
                                const std::function<CommandOutcome()>& body) {
  dialogs.SetControlsEnabled(false);
  std::optional<ErrorInfo> pending;
  CommandOutcome outcome = CommandOutcome::Failed;
  try {
    outcome = body();
  } catch (const std::exception& failure) {
    pending = ShownFailure(failure);
  }
  dialogs.SetControlsEnabled(true);
  if (pending) {
    dialogs.ShowError(*pending);
  }
  return outcome;
}

CommandOutcome RunGeneration(const std::string& unitsPath, const GenerationOptions& options,
                             CommandDialogs& dialogs) {
  return RunShowingErrors(dialogs, [&] { return ConvertAndWrite(unitsPath, options, dialogs); });
}

} // namespace tamblor

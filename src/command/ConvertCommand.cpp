#include "command/ConvertCommand.h"

#include "command/BmpName.h"
#include "command/CommandDialogs.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"

#include "command/BackupPolicy.h"
#include "command/LeftFilesNote.h"
#include "command/ShownFailure.h"
#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace tamblor {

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

CommandOutcome RunGeneration(const std::string& unitsPath, const GenerationOptions& options,
                             CommandDialogs& dialogs) {
  return RunShowingErrors(dialogs, [&] { return ConvertAndWrite(unitsPath, options, dialogs); });
}

} // namespace tamblor

#include "command/BackupPolicy.h"

namespace tamblor {

BackupStep BackupStepFor(const FileState& output, const FileState& backup) {
  if (output.kind == FileKind::Missing) {
    return BackupStep::None; // a backup there is left alone, whatever it is
  }
  for (const FileState* state : {&output, &backup}) {
    if (state->kind == FileKind::Folder || state->kind == FileKind::Other) {
      RaiseNotOrdinaryFile(state->kind);
    }
  }
  return backup.kind == FileKind::Missing ? BackupStep::MoveAside : BackupStep::Ask;
}

GenerationOutcome WriteWithBackup(const std::string& outputPath, std::span<const std::byte> bytes,
                                  GenerationDialogs& dialogs) {
  return WriteWithBackup(
      outputPath, [bytes](StagedFile& file) { file.Write(bytes); }, dialogs);
}

GenerationOutcome WriteWithBackup(const std::string& outputPath,
                                  const std::function<void(StagedFile&)>& write,
                                  GenerationDialogs& dialogs) {
  const std::string backupPath = outputPath + kBackupSuffix;
  BackupStep step = BackupStepFor(QueryFile(outputPath), QueryFile(backupPath));
  if (step == BackupStep::Ask) {
    switch (dialogs.AskBackup(BackupQuestionText(backupPath))) {
    case BackupAnswer::Yes:
      step = BackupStep::MoveAside;
      break;
    case BackupAnswer::No:
      step = BackupStep::None; // the current file is replaced, the backup kept
      break;
    case BackupAnswer::Cancel:
      dialogs.ShowMessage(MessageIcon::Information, kAbortedText);
      return GenerationOutcome::Aborted;
    }
  }
  // The new file exists under its temporary name only from here to the
  // commit, never while a question waits.
  StagedFile output(outputPath);
  write(output);
  if (step == BackupStep::MoveAside) {
    output.CommitWithBackup(backupPath);
  } else {
    output.Commit();
  }
  return GenerationOutcome::Succeeded;
}

} // namespace tamblor

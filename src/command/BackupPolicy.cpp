#include "command/BackupPolicy.h"

#include <string_view>

namespace tamblor {

std::string BackupPathFor(const std::string& outputPath) {
  const std::string_view suffix = kBackupSuffix;
  return ShortenedForSuffix(outputPath, suffix.size()) + kBackupSuffix;
}

BackupStep BackupStepFor(const std::string& outputPath, const std::string& backupPath) {
  const FileState output = QueryName(outputPath);
  if (output.kind == FileKind::Missing) {
    return BackupStep::None; // a backup there is left alone, whatever it is
  }
  if (output.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(output.kind, outputPath);
  }
  const FileState backup = QueryName(backupPath);
  if (backup.kind != FileKind::Missing && backup.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(backup.kind, backupPath);
  }
  return backup.kind == FileKind::Missing ? BackupStep::MoveAside : BackupStep::Ask;
}

CommandOutcome WriteWithBackup(const std::string& outputPath,
                               const std::function<void(StagedFile&)>& write,
                               CommandDialogs& dialogs, FailureSource source,
                               EarlierFile* earlier) {
  const std::string backupPath = BackupPathFor(outputPath);
  BackupStep step = BackupStepFor(outputPath, backupPath);
  EarlierFile becomes = step == BackupStep::None ? EarlierFile::None : EarlierFile::Backup;
  if (step == BackupStep::Ask) {
    switch (dialogs.AskBackup(BackupQuestionText(backupPath))) {
    case BackupAnswer::Yes:
      step = BackupStep::MoveAside;
      break;
    case BackupAnswer::No:
      step = BackupStep::None; // the current file is replaced, the backup kept
      becomes = EarlierFile::Overwritten;
      break;
    case BackupAnswer::Cancel:
      dialogs.ShowMessage(MessageIcon::Information, kAbortedText);
      return CommandOutcome::Aborted;
    }
  }
  // The new file exists under its temporary name only from here to the
  // commit, never while a question waits.
  FileCommit commit(source);
  write(commit.Add(outputPath,
                   step == BackupStep::MoveAside ? WhenTaken::KeepBackup : WhenTaken::Replace,
                   backupPath));
  commit.Commit();
  if (earlier != nullptr) {
    *earlier = becomes;
  }
  return CommandOutcome::Succeeded;
}

} // namespace tamblor

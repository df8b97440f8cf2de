/*
 * Decides, and then carries out, what happens to the file already at an output name and to its
 * backup when a new file is written. BackupStepFor inspects both names. WriteWithBackup uses that
 * result, asks the user when both files exist, and writes through one FileCommit.
 */
#include "command/BackupPolicy.h"

#include <string_view>

namespace tamblor {

std::string BackupPathFor(const std::string& outputPath) {
  const std::string_view suffix = kBackupSuffix;
  // The output name is first shortened by the suffix's length when needed; for example,
  // "Static.spr" gives "Static.spr.bak".
  return ShortenedForSuffix(outputPath, suffix.size()) + kBackupSuffix;
}

BackupStep BackupStepFor(const std::string& outputPath, const std::string& backupPath) {
  const FileState output = QueryName(outputPath);
  if (output.kind == FileKind::Missing) {
    return BackupStep::None; // a backup there is left alone, whatever it is
  }
  // The output name is checked before the backup name, so a non-ordinary output is reported even
  // when the backup is also non-ordinary.
  if (output.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(output.kind, outputPath);
  }
  const FileState backup = QueryName(backupPath);
  if (backup.kind != FileKind::Missing && backup.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(backup.kind, backupPath);
  }
  return backup.kind == FileKind::Missing ? BackupStep::MoveAside : BackupStep::Ask;
}

BackupWrite WriteWithBackup(const std::string& outputPath,
                            const std::function<void(StagedFile&)>& write, CommandDialogs& dialogs,
                            FailureSource source) {
  const std::string backupPath = BackupPathFor(outputPath);
  BackupStep step = BackupStepFor(outputPath, backupPath);
  // The self-backup check runs only when an output file exists, and always before any question is
  // asked.
  if (step != BackupStep::None) {
    RefuseBackupAsItself(outputPath, backupPath);
  }
  BackupWrite done;
  // earlier is set from the step before the answer; an answer of No later changes it to
  // Overwritten.
  done.earlier = step == BackupStep::None ? EarlierFile::None : EarlierFile::Backup;
  if (step == BackupStep::Ask) {
    switch (dialogs.AskBackup(BackupQuestionText(backupPath))) {
    case BackupAnswer::Yes:
      step = BackupStep::MoveAside;
      break;
    case BackupAnswer::No:
      step = BackupStep::None; // the current file is replaced, the backup kept
      done.earlier = EarlierFile::Overwritten;
      break;
    case BackupAnswer::Cancel:
      dialogs.ShowMessage(MessageIcon::Information, kAbortedText);
      // After Cancel, outcome keeps its default Aborted and no FileCommit has been made.
      return done;
    }
  }
  // The new file exists under its temporary name only from here to the
  // commit, never while a question waits.
  FileCommit commit(source);
  // The write callback receives the staged file from commit.Add. KeepBackup moves the old file to
  // backupPath, while Replace overwrites it.
  done.leftFiles = commit.Commit([&] {
    write(commit.Add(outputPath,
                     step == BackupStep::MoveAside ? WhenTaken::KeepBackup : WhenTaken::Replace,
                     backupPath));
  });
  // This line is reached only when Commit returns without raising.
  done.outcome = CommandOutcome::Succeeded;
  return done;
}

} // namespace tamblor

#pragma once

// What happens to an existing "Static.spr" and "Static.spr.bak" when a new
// "Static.spr" is written.

#include "command/BackupPolicy.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "files/FileCommit.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace tamblor {

// What a backup's name adds to its file's.
inline constexpr const char* kBackupSuffix = ".bak";

enum class BackupStep {
  None,      // no "Static.spr" yet: the new file is simply written
  MoveAside, // the current "Static.spr" becomes the backup
  Ask,       // both exist: Yes is MoveAside, No is None (the backup kept), Cancel stops
};

// outputPath + ".bak", its name first cut (ShortenedForSuffix) when a name
// that long would pass the file system's limit: "Static.spr.bak" for
// "Static.spr".
std::string BackupPathFor(const std::string& outputPath);

// The step for what has the names outputPath and backupPath, links not
// followed. A folder, device, pipe or symbolic link under either name is
// never written over: it raises RaiseNotOrdinaryFile with its path before
// anything is asked or changed. A backup of any kind is left alone when
// there is no "Static.spr".
BackupStep BackupStepFor(const std::string& outputPath, const std::string& backupPath);

// What WriteWithBackup did.
struct BackupWrite {
  CommandOutcome outcome = CommandOutcome::Aborted;
  EarlierFile earlier = EarlierFile::None; // on success: what became of the file there
  LeftFiles leftFiles;                     // on success: what the commit could not remove
};

// Writes the file at outputPath through one FileCommit, the file already
// there becoming BackupPathFor(outputPath) by BackupStepFor, with the backup
// question asked through dialogs when both exist. write puts the new
// content into the empty StagedFile it is given; it is called only once the
// question, if any, has been answered. The caller holds the FolderLock of
// outputPath, taken before it looked at anything the content comes from.
// Returns Aborted after Cancel (the aborted box shown, nothing changed),
// Succeeded once the new file is in place (no box shown: the caller has its
// own). Raises RefuseBackupAsItself before anything is asked, and the file
// layer's errors, with source as FileCommit takes it; on any failure but
// that of the final folder flush, both files are as they were.
BackupWrite WriteWithBackup(const std::string& outputPath,
                            const std::function<void(StagedFile&)>& write, CommandDialogs& dialogs,
                            FailureSource source = FailureSource::ProgramTitle);

} // namespace tamblor

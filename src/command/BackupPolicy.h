#pragma once

// What happens to an existing "Static.spr" and "Static.spr.bak" when a new
// "Static.spr" is written.

#include "command/GenerationCommand.h"
#include "common/FileSystem.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace tamblor {

enum class BackupStep {
  None,      // no "Static.spr" yet: the new file is simply written
  MoveAside, // the current "Static.spr" becomes the backup
  Ask,       // both exist: Yes is MoveAside, No is None (the backup kept), Cancel stops
};

// The step for the states of "Static.spr" and "Static.spr.bak". A folder,
// device or pipe under either name is never written over: it raises
// (RaiseNotOrdinaryFile) before anything changes. A backup of any kind is
// left alone when there is no "Static.spr".
BackupStep BackupStepFor(const FileState& output, const FileState& backup);

// Writes bytes as the file at outputPath through a StagedFile, the file
// already there becoming outputPath + ".bak" by BackupStepFor, with the
// backup question asked through dialogs when both exist. The caller holds the
// FolderLock of outputPath, taken before it looked at anything the bytes
// come from. Returns Aborted after Cancel (the aborted box shown, nothing
// changed), Succeeded once the new file is in place (no box shown: the
// caller has its own). Raises the file layer's errors; on any failure before
// the commit, both files are as they were.
GenerationOutcome WriteWithBackup(const std::string& outputPath, std::span<const std::byte> bytes,
                                  GenerationDialogs& dialogs);

// As above, with the new file's content written by write into the empty
// StagedFile it is given; write is called only once the question, if any,
// has been answered, and a failure it raises leaves both files as they were.
GenerationOutcome WriteWithBackup(const std::string& outputPath,
                                  const std::function<void(StagedFile&)>& write,
                                  GenerationDialogs& dialogs);

} // namespace tamblor

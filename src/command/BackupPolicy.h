#pragma once

// What happens to an existing "Static.spr" and "Static.spr.bak" when a new
// "Static.spr" is written.

#include "common/FileSystem.h"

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

} // namespace tamblor

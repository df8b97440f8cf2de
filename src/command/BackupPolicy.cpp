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

} // namespace tamblor

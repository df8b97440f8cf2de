/*
 * Keeps the fault hook, the paths that open handles were opened by, and an optional folder-lock
 * wait in one function-local static. NoteOpened fills the map only while a hook is set, so
 * InjectedFaultOn can name the file behind a handle.
 */
#include "files/FileFaults.h"
#include "files/FileSystem.h"

#include <map>
#include <utility>

namespace tamblor {

namespace {

struct Seam {
  FileFaultHook hook;
  std::map<std::uintptr_t, std::string> openedBy;
  std::optional<std::chrono::milliseconds> folderLockWait;
};

Seam& TheSeam() {
  static Seam seam;
  return seam;
}

} // namespace

void SetFileFaultHook(FileFaultHook hook) {
  TheSeam().hook = std::move(hook);
  // Clearing the map keeps handles noted under an earlier hook from naming stale paths.
  TheSeam().openedBy.clear();
}

int InjectedFault(FileCall call, std::string_view path, std::string_view target) {
  const Seam& seam = TheSeam();
  return seam.hook ? seam.hook(FileEvent{call, std::string(path), std::string(target)}) : 0;
}

int InjectedFaultOn(FileCall call, std::uintptr_t handle) {
  const Seam& seam = TheSeam();
  if (!seam.hook) {
    return 0;
  }
  const auto opened = seam.openedBy.find(handle);
  // A handle that was never noted yields an empty path rather than failing.
  return seam.hook(
      FileEvent{call, opened == seam.openedBy.end() ? std::string() : opened->second, {}});
}

void NoteOpened(std::uintptr_t handle, std::string_view path) {
  Seam& seam = TheSeam();
  if (seam.hook) {
    seam.openedBy[handle] = std::string(path);
  }
}

void SetFolderLockWait(std::optional<std::chrono::milliseconds> wait) {
  TheSeam().folderLockWait = wait;
}

std::chrono::milliseconds FolderLockWait() {
  return TheSeam().folderLockWait.value_or(FolderLock::kDefaultWait);
}

} // namespace tamblor

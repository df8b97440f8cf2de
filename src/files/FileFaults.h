#pragma once

// A seam for tests: makes one chosen call of the file layer fail as if the
// operating system had refused it, so that every failure path can be tried,
// and tells which file each call is about, so that a test can check the
// order of a commit (each new file flushed before its rename, the folder
// after the last one); and shortens the wait for a folder that another run
// holds. Not for production use; with no hook set, each call costs one test.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamblor {

// The operating-system calls of the file layer, by kind. Create is the
// exclusive creation of a new file; Open any other opening; Remove takes a
// name away; List reads a folder's names.
enum class FileCall {
  Open,
  Create,
  Read,
  Write,
  Flush,
  Close,
  Stat,
  Chmod,
  Link,
  Rename,
  Lock,
  Remove,
  List
};

// One call: its kind, the path it is about (for a call on an open file, the
// path it was opened by; empty when unknown) and, for Link and Rename, the
// new name.
struct FileEvent {
  FileCall call;
  std::string path;
  std::string target;
};

// Called before each such call; a non-zero result is an error code of the
// platform (errno on POSIX, a Win32 error code on Windows) that the call then
// fails with, without being made.
using FileFaultHook = std::function<int(const FileEvent&)>;

// Sets the hook (an empty one removes it). Not thread-safe: tests only.
void SetFileFaultHook(FileFaultHook hook);

// The error code that the hook chooses for a call about path (and target), or 0.
int InjectedFault(FileCall call, std::string_view path = {}, std::string_view target = {});
// As above for a call on the open file handle (its key: the handle's bits),
// named by the path NoteOpened gave it.
int InjectedFaultOn(FileCall call, std::uintptr_t handle);
// Remembers that handle was opened by path, while a hook is set.
void NoteOpened(std::uintptr_t handle, std::string_view path);

// Makes a FolderLock that is given no wait wait this long for a folder that
// another run holds, so that a test of giving up takes no ten seconds;
// std::nullopt brings back FolderLock::kDefaultWait. Not thread-safe: tests only.
void SetFolderLockWait(std::optional<std::chrono::milliseconds> wait);
// The wait of a FolderLock given none: the one set above, or kDefaultWait.
std::chrono::milliseconds FolderLockWait();

} // namespace tamblor

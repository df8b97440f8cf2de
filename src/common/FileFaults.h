#pragma once

// A seam for tests: makes one chosen call of the file layer fail as if the
// operating system had refused it, so that every failure path can be tried.
// Not for production use; with no hook set, each call costs one test.

#include <functional>

namespace tamblor {

// The operating-system calls of the file layer, by kind.
enum class FileCall { Open, Read, Write, Flush, Close, Stat, Chmod, Link, Rename, Lock };

// Called before each such call; a non-zero result is an error code of the
// platform (errno on POSIX, a Win32 error code on Windows) that the call then
// fails with, without being made.
using FileFaultHook = std::function<int(FileCall)>;

// Sets the hook (an empty one removes it). Not thread-safe: tests only.
void SetFileFaultHook(FileFaultHook hook);

// The error code that the hook chooses for call, or 0.
int InjectedFault(FileCall call);

} // namespace tamblor

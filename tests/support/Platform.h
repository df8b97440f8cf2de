#pragma once

// What the platform that runs the tests lacks, for the tests that need it:
// each function gives the reason a test is skipped, or nullptr where the
// platform has what it needs. The WebAssembly build runs its tests under
// node, on emscripten's in-memory file system, in one thread.
//
//   if (const char* reason = test::lacking::NamedPipes()) {
//     GTEST_SKIP() << reason;
//   }

namespace tamblor::test::lacking {

#ifdef __EMSCRIPTEN__
inline constexpr bool kInMemoryFileSystem = true;
#else
inline constexpr bool kInMemoryFileSystem = false;
#endif

constexpr const char* NamedPipes() {
  return kInMemoryFileSystem ? "the in-memory file system has no named pipes (mkfifo fails)"
                             : nullptr;
}

constexpr const char* HardLinks() {
  return kInMemoryFileSystem ? "the in-memory file system has no hard links (link fails with "
                               "EMLINK, so the commit takes its way without them)"
                             : nullptr;
}

// A second holder of the folder lock: another thread stands for another run.
constexpr const char* SecondLockHolder() {
  return kInMemoryFileSystem ? "no second holder of a lock: node runs the tests in one thread, "
                               "and flock on the in-memory file system locks nothing"
                             : nullptr;
}

// A limit on the size of files (RLIMIT_FSIZE) that stops a write midway.
constexpr const char* LimitOnFileSize() {
  return kInMemoryFileSystem ? "the in-memory file system has no limit on the size of a file "
                               "(RLIMIT_FSIZE) to stop a write midway"
                             : nullptr;
}

} // namespace tamblor::test::lacking

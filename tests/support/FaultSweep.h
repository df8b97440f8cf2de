#pragma once

// Fails every file-system call of a run in turn and checks that the folder
// keeps the promise of the commit: afterwards it is either as it was or, only
// when the failing call is the final flush of the folder, as a finished run
// leaves it (or, when it is the removal of a name no longer needed, as a
// finished run leaves it beside that one file). The order of the commit is checked from a rule
// written here, not from the run's own trace: every new file's data is flushed after its last write
// and before it takes a name, and the folder is flushed after the last rename.

#include "files/FileCommit.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tamblor::test {

using FolderSnapshot = std::map<std::string, std::vector<std::byte>>;

// Every file below folder with its bytes; a folder, a link (by where it
// leads) and anything else as a marker.
inline FolderSnapshot SnapshotOf(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      const std::string target = fs::read_symlink(entry.path()).string();
      files[name] =
          std::vector<std::byte>(reinterpret_cast<const std::byte*>(target.data()),
                                 reinterpret_cast<const std::byte*>(target.data()) + target.size());
    } else if (fs::is_regular_file(status)) {
      files[name] = ReadBytes(entry.path().string());
    } else {
      files[name] = {std::byte{0xFF}};
    }
  }
  return files;
}

// The faults that trace shows against the rule of the commit; empty when it
// holds.
inline std::vector<std::string> CommitOrderFaults(const std::vector<FileEvent>& trace) {
  std::vector<std::string> faults;
  std::set<std::string> created;       // new files, by their temporary name
  std::map<std::string, bool> flushed; // ... and whether flushed since last written
  std::size_t lastNaming = trace.size();
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const FileEvent& event = trace[i];
    switch (event.call) {
    case FileCall::Create:
      created.insert(event.path);
      flushed[event.path] = false;
      break;
    case FileCall::Write:
    case FileCall::Chmod:
      flushed[event.path] = false;
      break;
    case FileCall::Flush:
      flushed[event.path] = true;
      break;
    case FileCall::Rename:
    case FileCall::Link:
      if (created.contains(event.path) && !flushed[event.path]) {
        faults.push_back("call " + std::to_string(i) + ": " + event.path +
                         " takes a name before its data is flushed");
      }
      lastNaming = i;
      break;
    default:
      break;
    }
  }
#ifdef _WIN32
  static_cast<void>(lastNaming); // each rename on Windows is written through
#else
  if (lastNaming < trace.size()) {
    const std::string& named = trace[lastNaming].target;
    const std::size_t folderLength = FolderPartLength(named);
    const std::string folder = folderLength == 0 ? "." : named.substr(0, folderLength);
    bool folderFlushed = false;
    for (std::size_t i = lastNaming + 1; i < trace.size(); ++i) {
      folderFlushed =
          folderFlushed || (trace[i].call == FileCall::Flush && trace[i].path == folder);
    }
    if (!folderFlushed) {
      faults.push_back("the folder " + folder + " is not flushed after the last rename");
    }
  }
#endif
  return faults;
}

// A run in a folder: true when it reports success.
using SweptRun = std::function<bool(TempFolder&)>;

// A run in a folder, and what it showed last: its error box, or what it
// wrote to standard error.
struct ShownRun {
  bool succeeded = false;
  std::string shown;
};
using ShowingRun = std::function<ShownRun(TempFolder&)>;

// Whether two calls are the same call: a call tried again.
inline bool SameCall(const FileEvent& a, const FileEvent& b) {
  return a.call == b.call && a.path == b.path && a.target == b.target;
}

// run, telling nothing of what it showed.
inline ShowingRun Showing(const SweptRun& run) {
  return [run](TempFolder& folder) { return ShownRun{run(folder), {}}; };
}

// The calls of a traced run that fail, by their index in the trace (from
// 0), with the error each fails with.
using FailingCalls = std::map<std::size_t, int>;

// Runs prepare on a fresh folder, then run, with the file layer's calls
// traced into trace; the calls in failing fail. background answers every
// other call (to take hard links away, say). Returns what run returns.
inline ShownRun TracedRunFailing(TempFolder& folder, const FailingCalls& failing,
                                 const std::function<void(TempFolder&)>& prepare,
                                 const ShowingRun& run, std::vector<FileEvent>& trace,
                                 const std::function<int(const FileEvent&)>& background = {}) {
  prepare(folder);
  int repeated = 0; // the error of the call before, when it failed
  SetFileFaultHook([&](const FileEvent& event) {
    const std::size_t index = trace.size();
    trace.push_back(event);
    // A failing call fails again when it is tried again at once (as
    // Windows does while another program may hold the file).
    const FileEvent* previous = index > 0 ? &trace[index - 1] : nullptr;
    if (previous == nullptr || !SameCall(*previous, event)) {
      repeated = 0;
    }
    if (const auto fault = failing.find(index); fault != failing.end()) {
      repeated = fault->second;
    }
    if (repeated != 0) {
      return repeated;
    }
    return background ? background(event) : 0;
  });
  ShownRun outcome = run(folder);
  SetFileFaultHook({});
  return outcome;
}

// As TracedRunFailing, with call failAt (SIZE_MAX: none) failing with
// error. Returns what run returns.
inline bool TracedRun(TempFolder& folder, std::size_t failAt, int error,
                      const std::function<void(TempFolder&)>& prepare, const SweptRun& run,
                      std::vector<FileEvent>& trace,
                      const std::function<int(const FileEvent&)>& background = {}) {
  FailingCalls failing;
  if (failAt != SIZE_MAX) {
    failing[failAt] = error;
  }
  return TracedRunFailing(
             folder, failing, prepare,
             [&](TempFolder& runFolder) {
               return ShownRun{run(runFolder), {}};
             },
             trace, background)
      .succeeded;
}

// The refusal that the sweep fails calls with. On Windows the file layer
// makes a call refused with access denied again for about two seconds, as
// another program may hold the file for a moment; failing every call of a
// run so would cost minutes per sweep. A write-protected disk is refused as
// access denied is (#70), at once, so every call is still failed as refused.
// The waiting itself is tested with files that another process holds.
#ifdef _WIN32
inline constexpr int kSweptRefusal = ERROR_WRITE_PROTECT;
#else
inline constexpr int kSweptRefusal = os_error::kAccessDenied;
#endif

// A sweep's start: the folder that prepare makes, the run without a fault,
// its calls and the folder it leaves.
struct CleanRun {
  FolderSnapshot original;
  bool succeeded = false;
  std::vector<FileEvent> trace;
  FolderSnapshot finished;
};

inline CleanRun RunClean(const std::function<void(TempFolder&)>& prepare, const ShowingRun& run,
                         const std::function<int(const FileEvent&)>& background) {
  CleanRun clean;
  TempFolder before;
  prepare(before);
  clean.original = SnapshotOf(before.Path());
  TempFolder folder;
  clean.succeeded = TracedRunFailing(folder, {}, prepare, run, clean.trace, background).succeeded;
  clean.finished = SnapshotOf(folder.Path());
  return clean;
}

// The whole sweep: the unfaulted run must succeed, follow the commit's rule
// and change the folder; then every call of it fails in turn, as a device
// error, a full disk and a refusal, and each such run must report failure.
inline void SweepEveryCall(const std::function<void(TempFolder&)>& prepare, const SweptRun& run,
                           const std::function<int(const FileEvent&)>& background = {}) {
  const CleanRun clean = RunClean(prepare, Showing(run), background);
  ASSERT_TRUE(clean.succeeded);
  const FolderSnapshot& original = clean.original;
  const FolderSnapshot& finished = clean.finished;
  const std::vector<FileEvent>& trace = clean.trace;
  ASSERT_NE(finished, original) << "the run changed nothing";
  const std::vector<std::string> orderFaults = CommitOrderFaults(trace);
  EXPECT_TRUE(orderFaults.empty()) << orderFaults.front();

  for (const int error : {os_error::kDeviceError, os_error::kDiskFull, kSweptRefusal}) {
    for (std::size_t failAt = 0; failAt < trace.size(); ++failAt) {
      SCOPED_TRACE(testing::Message() << "call " << failAt << " of " << trace.size() << ", kind "
                                      << static_cast<int>(trace[failAt].call) << " on "
                                      << trace[failAt].path << ", error " << error);
      TempFolder folder;
      std::vector<FileEvent> faultedTrace;
      if (trace[failAt].call == FileCall::Remove) {
        // A name no longer needed once the run holds: the run succeeds and
        // leaves that one file (its note is tested with the commands).
        EXPECT_TRUE(TracedRun(folder, failAt, error, prepare, run, faultedTrace, background));
        // Temporary names differ from run to run: the one left is the only
        // name that the finished run does not have.
        FolderSnapshot after = SnapshotOf(folder.Path());
        std::vector<std::string> left;
        for (const auto& [name, bytes] : after) {
          if (!finished.contains(name)) {
            left.push_back(name);
          }
        }
        EXPECT_LE(left.size(), 1U);
        for (const std::string& name : left) {
          EXPECT_NE(name.find(".tmp-"), std::string::npos) << name;
          after.erase(name);
        }
        EXPECT_EQ(after, finished);
        continue;
      }
      EXPECT_FALSE(TracedRun(folder, failAt, error, prepare, run, faultedTrace, background))
          << "a failure reported as success";
      // The flush of the folder after the last rename is the one failure
      // that leaves the finished run in place (and is still reported).
      const bool finalFlush = failAt + 1 == trace.size() && trace[failAt].call == FileCall::Flush;
      const FolderSnapshot after = SnapshotOf(folder.Path());
      if (finalFlush) {
        EXPECT_EQ(after, finished);
      } else {
        EXPECT_EQ(after, original);
      }
    }
  }
}

// What a failed run leaves against the promise of the commit when the undo
// itself may fail: every file of original is there byte for byte, under its
// own name or under a second name that shown reports
// (PreviousFileMovedText), and every name that is new is such a reported
// one or a file that shown names as not removed (NotRemovedText). Returns
// the faults; empty when it holds.
inline std::vector<std::string> PutBackFaults(const TempFolder& folder,
                                              const FolderSnapshot& original,
                                              const FolderSnapshot& after,
                                              const std::string& shown) {
  std::vector<std::string> faults;
  std::set<std::string> reported; // new names that shown tells of
  for (const auto& [name, bytes] : original) {
    const auto there = after.find(name);
    if (there != after.end() && there->second == bytes) {
      continue;
    }
    bool found = false;
    for (const auto& [secondName, secondBytes] : after) {
      if (!original.contains(secondName) && secondBytes == bytes &&
          shown.find(PreviousFileMovedText(folder.File(name), folder.File(secondName))) !=
              std::string::npos) {
        reported.insert(secondName);
        found = true;
      }
    }
    if (!found) {
      std::string fault = "the previous " + name;
      fault += " is lost, or where it is goes untold: ";
      fault += shown;
      faults.push_back(std::move(fault));
    }
  }
  for (const auto& entry : after) {
    if (!original.contains(entry.first) && !reported.contains(entry.first) &&
        shown.find(NotRemovedText(folder.File(entry.first))) == std::string::npos) {
      std::string fault = entry.first;
      fault += " is left without a word: ";
      fault += shown;
      faults.push_back(std::move(fault));
    }
  }
  return faults;
}

// Every pair of failing calls: the unfaulted run must succeed; then each of
// its calls fails in turn as a device error, and with it each call that
// follows the first failure (those of the undo, and of the report), as a
// refusal. Each such run must report failure and leave the folder as it was
// but for the files that it reports as not put back (PutBackFaults), or,
// when the first failure is the final flush of the folder, as a finished run
// leaves it.
inline void SweepEveryPair(const std::function<void(TempFolder&)>& prepare, const ShowingRun& run,
                           const std::function<int(const FileEvent&)>& background = {}) {
  const CleanRun clean = RunClean(prepare, run, background);
  ASSERT_TRUE(clean.succeeded);
  const FolderSnapshot& original = clean.original;
  const FolderSnapshot& finished = clean.finished;
  const std::vector<FileEvent>& trace = clean.trace;

  for (std::size_t firstAt = 0; firstAt < trace.size(); ++firstAt) {
    if (trace[firstAt].call == FileCall::Remove) {
      continue; // the run holds, and says what is left: SweepEveryCall's case
    }
    const bool finalFlush = firstAt + 1 == trace.size() && trace[firstAt].call == FileCall::Flush;
    TempFolder firstFolder;
    std::vector<FileEvent> firstTrace;
    const FailingCalls first = {{firstAt, os_error::kDeviceError}};
    static_cast<void>(TracedRunFailing(firstFolder, first, prepare, run, firstTrace, background));
    std::size_t after = firstAt + 1; // past the tries again of the failing call
    while (after < firstTrace.size() && SameCall(firstTrace[after], firstTrace[firstAt])) {
      ++after;
    }
    for (std::size_t secondAt = after; secondAt < firstTrace.size(); ++secondAt) {
      SCOPED_TRACE(testing::Message()
                   << "call " << firstAt << " of " << trace.size() << " (kind "
                   << static_cast<int>(trace[firstAt].call) << " on " << trace[firstAt].path
                   << "), then call " << secondAt << " (kind "
                   << static_cast<int>(firstTrace[secondAt].call) << " on "
                   << firstTrace[secondAt].path << " to " << firstTrace[secondAt].target << ")");
      TempFolder folder;
      std::vector<FileEvent> pairTrace;
      FailingCalls pair = first;
      pair[secondAt] = kSweptRefusal;
      const ShownRun outcome = TracedRunFailing(folder, pair, prepare, run, pairTrace, background);
      EXPECT_FALSE(outcome.succeeded) << "a failure reported as success";
      const FolderSnapshot afterPair = SnapshotOf(folder.Path());
      if (finalFlush) {
        EXPECT_EQ(afterPair, finished);
        continue;
      }
      const std::vector<std::string> faults =
          PutBackFaults(folder, original, afterPair, outcome.shown);
      EXPECT_TRUE(faults.empty()) << faults.front();
    }
  }
}

} // namespace tamblor::test

// SIGTERM to the running window at each instant of its commit, with Qt's
// threads running: the folder ends old or new, never half renamed, and no
// temporary file is left. strace holds the command's thread as it enters
// the chosen file-system call of the commit; the test signals the process while
// it is held. One run for each call, all at once.

#include "cli/ChildProcess.h"
#include "cli/Tracer.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::ChildResult;
using test::kStrace;
using test::TemporaryFiles;

const std::string kWindowRun = TAMBLOR_WINDOW_RUN;
// Every call by which a commit flushes, names, renames or removes a file.
const std::string kCommitCalls =
    "fsync,fdatasync,link,linkat,rename,renameat,renameat2,unlink,unlinkat";

// units.bmp (a blank sheet), an earlier Static.spr and an earlier backup,
// so that the window asks, is answered Yes, and replaces both.
void Prepare(const test::TempFolder& folder) {
  test::WriteBitmap(folder.File("units.bmp"), test::UnitsSheet().Pixels());
  test::WriteBytes(folder.File("Static.spr"), SerializeSpriteFile(test::WorkedExampleFile()));
  test::WriteBytes(folder.File("Static.spr.bak"), std::vector<std::byte>(100, std::byte{0x5A}));
}

// strace's options for every run: StraceOptions, and every thread.
std::vector<std::string> StraceOptions() {
  std::vector<std::string> options = test::StraceOptions();
  options.insert(options.begin(), "-f");
  return options;
}

// One call of the commit: which of its thread's calls of that name it is
// (from 1), as strace counts them for an injection.
struct CommitCall {
  std::string name;
  int number = 0;
  std::string line; // as the trace shows it
};

// The calls of a traced run that touch folder, in order.
std::vector<CommitCall> CommitCalls(const test::TempFolder& folder) {
  const std::string trace = folder.File("trace.txt");
  std::vector<std::string> args = StraceOptions();
  for (const std::string& arg : {std::string("-y"), std::string("-e"), "trace=" + kCommitCalls,
                                 std::string("-o"), trace, kWindowRun, folder.File("units.bmp")}) {
    args.push_back(arg);
  }
  ChildProcess run(kStrace, args);
  const ChildResult result = run.Wait();
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  std::vector<CommitCall> calls;
  std::map<std::pair<std::string, std::string>, int> counts; // by thread and name
  std::ifstream lines(trace);
  const std::string folderPath = folder.Path().string();
  for (std::string line; std::getline(lines, line);) {
    // "1234  rename(...) = 0": the thread, then the call.
    std::istringstream words(line);
    std::string thread;
    std::string call;
    words >> thread >> call;
    const std::size_t open = call.find('(');
    if (open == std::string::npos || line.find("resumed>") != std::string::npos) {
      continue;
    }
    std::string name = call.substr(0, open);
    const int number = ++counts[{thread, name}];
    if (line.find(folderPath) != std::string::npos) {
      calls.push_back({std::move(name), number, line});
    }
  }
  fs::remove(trace);
  return calls;
}

// The process that thread belongs to: the command commits on a thread of
// its own, and the signal is for the whole process.
pid_t ProcessOf(pid_t thread) {
  std::ifstream status("/proc/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Tgid:", 0) == 0) {
      return static_cast<pid_t>(std::stoi(line.substr(5)));
    }
  }
  return thread; // gone meanwhile: kill then fails and says so
}

// How long strace holds the call: ample time to see the hold and signal.
constexpr int kHoldMicroseconds = 1000000;
// Only guards against a hang; never a measure of speed.
constexpr std::chrono::seconds kPatience{60};

// A run of the window whose command's thread strace holds as it enters call.
class HeldRun {
public:
  explicit HeldRun(const CommitCall& call) : call_(call) {
    Prepare(folder_);
    std::vector<std::string> args = StraceOptions();
    for (const std::string& arg :
         {std::string("-o"), Trace(), std::string("-e"), "trace=" + call.name, std::string("-e"),
          "inject=" + call.name + ":delay_enter=" + std::to_string(kHoldMicroseconds) +
              ":when=" + std::to_string(call.number),
          kWindowRun, folder_.File("units.bmp")}) {
      args.push_back(arg);
    }
    run_ = std::make_unique<ChildProcess>(kStrace, args);
  }

  // The window's process once its command's thread is held in the call
  // (strace has written the call's start, not its end), else 0.
  [[nodiscard]] pid_t HeldProcess() const {
    std::ifstream lines(Trace());
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      // "1234 rename(...": the thread that makes the call.
      std::istringstream words(line);
      std::string thread;
      std::string call;
      words >> thread >> call;
      if (call.rfind(call_.name + "(", 0) == 0 && ++number == call_.number) {
        return line.find(" = ") == std::string::npos ? ProcessOf(std::stoi(thread)) : 0;
      }
    }
    return 0;
  }

  [[nodiscard]] std::string Trace() const { return folder_.Path().string() + ".trace"; }
  [[nodiscard]] const CommitCall& Call() const { return call_; }
  [[nodiscard]] const test::TempFolder& Folder() const { return folder_; }
  ChildProcess& Run() { return *run_; }

private:
  CommitCall call_;
  test::TempFolder folder_;
  std::unique_ptr<ChildProcess> run_;
};

TEST(WindowSignalTest, SigtermAtEachInstantOfTheCommitLeavesTheFolderOldOrNew) {
  if (!fs::exists(kStrace)) {
    GTEST_SKIP() << "needs strace to hold the window at a chosen call";
  }
  test::TempFolder finished;
  Prepare(finished);
  const std::vector<CommitCall> calls = CommitCalls(finished);
  ASSERT_FALSE(calls.empty()) << "the window's run touched nothing in its folder";
  const test::FolderSnapshot converted = test::SnapshotOf(finished.Path());

  test::TempFolder untouched;
  Prepare(untouched);
  const test::FolderSnapshot original = test::SnapshotOf(untouched.Path());
  ASSERT_NE(converted, original) << "the window's run changed nothing";

  std::vector<std::unique_ptr<HeldRun>> runs;
  runs.reserve(calls.size());
  for (const CommitCall& call : calls) {
    runs.push_back(std::make_unique<HeldRun>(call));
  }
  std::vector<bool> signalled(runs.size(), false);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (std::size_t left = runs.size(); left > 0 && std::chrono::steady_clock::now() < deadline;) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (signalled[i]) {
        continue;
      }
      if (const pid_t window = runs[i]->HeldProcess(); window != 0) {
        EXPECT_EQ(::kill(window, SIGTERM), 0);
        signalled[i] = true;
        --left;
      } else if (!runs[i]->Run().Running()) {
        ADD_FAILURE() << "the window ended before it was held in " << runs[i]->Call().line;
        signalled[i] = true;
        --left;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  for (std::size_t i = 0; i < runs.size(); ++i) {
    HeldRun& held = *runs[i];
    SCOPED_TRACE(held.Call().line);
    EXPECT_TRUE(signalled[i]) << "never held";
    const ChildResult result = held.Run().Wait();
    fs::remove(held.Trace());
    EXPECT_EQ(result.ExitCode(), 143) << result.Describe();
    EXPECT_EQ(TemporaryFiles(held.Folder()), 0U) << "a temporary file was left behind";
    // The names of the temporary files differ from run to run: with none
    // left, the rest is compared.
    const test::FolderSnapshot after = test::SnapshotOf(held.Folder().Path());
    EXPECT_TRUE(after == original || after == converted) << "the folder is half renamed";
  }
}

} // namespace
} // namespace tamblor

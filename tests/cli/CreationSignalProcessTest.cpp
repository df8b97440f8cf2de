// A termination signal at the very instant a temporary file or a second
// name comes into being, before the program has noted it: the file must
// still go. strace holds the chosen call for a moment after the system has
// made the file and before the program gets the answer; the test signals the
// program in that moment.

#include "cli/ChildProcess.h"
#include "cli/CliProgram.h"
#include "cli/Tracer.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::kStrace;
using test::StraceOptions;
using test::TemporaryFiles;

using test::kCli;

struct Moment {
  const char* name;
  const char* syscall;      // the call held back
  const char* callContains; // which of its calls: the first whose line holds this
  std::vector<std::string> args;
  // What the folder shows once the held call has made its file: this many
  // temporary files, or (when set) this name.
  std::size_t temporaryFiles;
  const char* appears;
  bool finishes; // a signal in the commit waits for its end
};

void PrintTo(const Moment& moment, std::ostream* out) {
  *out << moment.name;
}

// units.bmp (a blank sheet) and an earlier Static.spr, for a conversion
// or an unpacking.
void Prepare(test::TempFolder& folder) {
  test::WriteBitmap(folder.File("units.bmp"), test::UnitsSheet().Pixels());
  test::WriteBytes(folder.File("Static.spr"), SerializeSpriteFile(test::WorkedExampleFile()));
}

// The args with "units.bmp" and "sheet.bmp" made paths in folder.
std::vector<std::string> InFolder(const test::TempFolder& folder,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> placed;
  placed.reserve(args.size());
  for (const std::string& arg : args) {
    placed.push_back(arg.ends_with(".bmp") || arg.ends_with(".spr") ? folder.File(arg) : arg);
  }
  return placed;
}

// Which call of its kind (from 1) is the one to hold, found in a traced run.
int CallNumber(const Moment& moment) {
  test::TempFolder folder;
  Prepare(folder);
  const std::string trace = folder.File("trace.txt");
  std::vector<std::string> args = StraceOptions();
  for (const std::string& arg : {std::string("-e"), "trace=" + std::string(moment.syscall),
                                 std::string("-o"), trace, kCli}) {
    args.push_back(arg);
  }
  for (const std::string& arg : InFolder(folder, moment.args)) {
    args.push_back(arg);
  }
  ChildProcess run(kStrace, args);
  EXPECT_EQ(run.Wait().ExitCode(), 0);
  std::ifstream lines(trace);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(std::string(moment.syscall) + "(", 0) == 0) {
      ++number;
      if (line.find(moment.callContains) != std::string::npos) {
        return number;
      }
    }
  }
  return 0;
}

// The program that strace traces: the tamblor-cli whose tracer it is (strace
// also traces short-lived children of its own while it starts).
pid_t TracedChild(pid_t strace) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      std::ifstream status(entry.path() / "status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("TracerPid:", 0) == 0) {
          std::ifstream comm(entry.path() / "comm");
          std::string command;
          if (std::stoi(line.substr(10)) == strace && comm >> command && command == "tamblor-cli") {
            return std::stoi(name);
          }
          break;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

bool HeldCallDone(const Moment& moment, const test::TempFolder& folder) {
  return moment.appears != nullptr ? fs::exists(folder.File(moment.appears))
                                   : TemporaryFiles(folder) >= moment.temporaryFiles;
}

class CreationSignalTest : public ::testing::TestWithParam<Moment> {};

TEST_P(CreationSignalTest, LeavesNothingBehind) {
  if (!fs::exists(kStrace) || !fs::exists("/proc/self/task")) {
    GTEST_SKIP() << "needs strace and /proc to hold a call and find the program";
  }
  const Moment& moment = GetParam();
  const int number = CallNumber(moment);
  ASSERT_GT(number, 0) << "no " << moment.syscall << " call holding " << moment.callContains;

  test::TempFolder finished;
  Prepare(finished);
  ChildProcess unheld(kCli, InFolder(finished, moment.args));
  ASSERT_EQ(unheld.Wait().ExitCode(), 0);

  test::TempFolder folder;
  Prepare(folder);
  const test::FolderSnapshot before = test::SnapshotOf(folder.Path());
  std::vector<std::string> args = StraceOptions();
  for (const std::string& arg : {std::string("-o"), std::string("/dev/null"), std::string("-e"),
                                 "trace=" + std::string(moment.syscall), std::string("-e"),
                                 "inject=" + std::string(moment.syscall) +
                                     ":delay_exit=1500000:when=" + std::to_string(number),
                                 kCli}) {
    args.push_back(arg);
  }
  for (const std::string& arg : InFolder(folder, moment.args)) {
    args.push_back(arg);
  }
  ChildProcess run(kStrace, args);
  const pid_t program = TracedChild(run.Pid());
  ASSERT_NE(program, 0);
  // The call has made its file and is held: the moment before the program
  // can note it.
  for (int attempt = 0; attempt < 2000 && !HeldCallDone(moment, folder); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(HeldCallDone(moment, folder)) << "the held call made no file";
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  const test::ChildResult result = run.Wait();
  EXPECT_EQ(result.ExitCode(), 143) << result.Describe();
  // The names of the temporary files differ from run to run: compare the
  // rest, and that there is none.
  EXPECT_EQ(TemporaryFiles(folder), 0U) << "a temporary file was left behind";
  EXPECT_EQ(test::SnapshotOf(folder.Path()),
            moment.finishes ? test::SnapshotOf(finished.Path()) : before);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CreationSignalTest,
    ::testing::Values(
        // The new file's temporary name is made: the run stops, nothing changes.
        Moment{"NewFile", "openat", "O_CREAT", {"convert", "units.bmp"}, 1, nullptr, false},
        // The backup's second name is made in the commit: the signal waits
        // for the commit's end.
        Moment{"BackupLink", "link", "Static.spr", {"convert", "units.bmp"}, 2, nullptr, true},
        // unpack's two files take their names together, or neither does.
        Moment{"UnpackNaming",
               "renameat2", // a rename that never replaces
               "sheet.bmp",
               {"unpack", "Static.spr", "sheet.bmp"},
               0,
               "sheet.bmp",
               true}),
    [](const ::testing::TestParamInfo<Moment>& paramInfo) {
      return std::string(paramInfo.param.name);
    });

} // namespace
} // namespace tamblor

// The built tamblor-cli with a standard output that cannot take its text: a
// full device, a pipe nobody reads. The command fails (exit 1) and says so
// on standard error, naming standard output and the system's reason.

#include "cli/ChildProcess.h"
#include "cli/CliProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tamblor {
namespace {

using test::ChildProcess;
using test::ChildResult;

using test::kCli;

std::string StandardOutputFailure(int error) {
  return "tamblor-cli: cannot write to standard output: " + std::generic_category().message(error) +
         "\n";
}

// Runs tamblor-cli with args by sh, its standard output sent to /dev/full.
ChildResult RunIntoFullDevice(const std::vector<std::string>& args) {
  std::vector<std::string> shellArgs = {"-c", R"(exec "$0" "$@" >/dev/full)", kCli};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  ChildProcess child("/bin/sh", shellArgs);
  return child.Wait();
}

class OutputProcessTest : public ::testing::Test {
protected:
  // A sheet and the Static.spr that the built program makes of it.
  void SetUp() override {
    ChildProcess made(kCli, {"template", unitsPath_});
    ASSERT_EQ(made.Wait().ExitCode(), 0);
    ChildProcess converted(kCli, {"convert", unitsPath_});
    ASSERT_EQ(converted.Wait().ExitCode(), 0);
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  std::string spritePath_ = folder_.File("Static.spr");
};

TEST_F(OutputProcessTest, AFullDeviceFailsTheCommand) {
  const std::vector<std::vector<std::string>> cases = {
      {"inspect", "--json", spritePath_},
      {"inspect", spritePath_},
      {"--version"},
      {"--help"},
      {"check", unitsPath_},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ChildResult result = RunIntoFullDevice(args);
    EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
    EXPECT_EQ(result.err, StandardOutputFailure(ENOSPC));
  }
}

// unpack writes its files, then cannot print what it did nor the rebuild
// line: the files stay, the run has failed all the same.
TEST_F(OutputProcessTest, UnpackWhoseReportCannotBeWrittenFails) {
  const std::string sheet = folder_.File("again.bmp");
  const ChildResult result = RunIntoFullDevice({"unpack", spritePath_, sheet});
  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.err, StandardOutputFailure(ENOSPC));
  EXPECT_TRUE(std::filesystem::exists(sheet));
}

// Runs tamblor-cli with args, its standard output a pipe whose reading end
// is closed already. Returns the status and standard error.
ChildResult RunIntoClosedPipe(const std::vector<std::string>& args, const std::string& errPath) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  ::close(fds[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child starts with SIGPIPE as the test runner has it; make it the
  // default, as a shell starts a program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> all = {kCli};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(all.size() + 1);
  for (std::string& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, kCli.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  ChildResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
    return result;
  }
  ::waitpid(pid, &result.status, 0);
  std::ifstream err(errPath, std::ios::binary);
  result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return result;
}

TEST_F(OutputProcessTest, AClosedPipeFailsTheCommandWithoutASignal) {
  const ChildResult result =
      RunIntoClosedPipe({"inspect", "--json", spritePath_}, folder_.File("err.txt"));
  EXPECT_EQ(result.TermSignal(), 0);
  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.err, StandardOutputFailure(EPIPE));
}

} // namespace
} // namespace tamblor

// The built tamblor-cli under a file size limit (ulimit -f) smaller than the
// file it writes: the write fails instead of the system ending the program
// (SIGXFSZ), the run says so naming the file, and the folder stays as it was,
// with no temporary file left.

#include "cli/ChildProcess.h"
#include "cli/CliProgram.h"
#include "support/FaultSweep.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace tamblor {
namespace {

using test::ChildProcess;
using test::ChildResult;

using test::kCli;

// One block of ulimit -f: less than a sprite file or a sheet.
constexpr std::uint64_t kLimit = 1024;

struct LimitedRun {
  const char* name;
  std::vector<std::string> args; // "units.bmp" made a path in the folder
  const char* namedFile;         // the file the error names
  bool sheetThere;               // the folder holds a sheet and its Static.spr
};

void PrintTo(const LimitedRun& run, std::ostream* out) {
  *out << run.name;
}

class FileSizeLimitTest : public ::testing::TestWithParam<LimitedRun> {};

TEST_P(FileSizeLimitTest, FailsNamingTheFileAndLeavesTheFolderAsItWas) {
  const LimitedRun& limited = GetParam();
  test::TempFolder folder;
  if (limited.sheetThere) {
    for (const char* command : {"template", "convert"}) {
      ChildProcess made(kCli, {command, folder.File("units.bmp")});
      ASSERT_EQ(made.Wait().ExitCode(), 0);
    }
  }
  const test::FolderSnapshot before = test::SnapshotOf(folder.Path());
  std::vector<std::string> args;
  for (const std::string& arg : limited.args) {
    args.push_back(arg == "units.bmp" ? folder.File(arg) : arg);
  }
  test::ChildOptions options;
  options.fileSizeLimit = kLimit;

  ChildProcess run(kCli, args, options);
  const ChildResult result = run.Wait();

  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.err, folder.File(limited.namedFile) + " caused an error (#61):\n" +
                            std::generic_category().message(EFBIG) + "\n");
  EXPECT_EQ(test::SnapshotOf(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FileSizeLimitTest,
    ::testing::Values(LimitedRun{"Convert", {"convert", "units.bmp"}, "Static.spr", true},
                      LimitedRun{"Template", {"template", "units.bmp"}, "units.bmp", false}),
    [](const ::testing::TestParamInfo<LimitedRun>& paramInfo) { return paramInfo.param.name; });

} // namespace
} // namespace tamblor

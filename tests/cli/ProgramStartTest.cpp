// The installed programs as a user starts them: tamblor-cli from a shell
// with no terminal on its input, and the window program on Qt's offscreen
// platform.

#include "ChildProcess.h"

#include "command/ConvertCommand.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tamblor {
namespace {

using test::ChildProcess;
using test::ChildResult;

ChildResult RunCli(const std::vector<std::string>& args) {
  ChildProcess child(TAMBLOR_CLI, args);
  return child.Wait();
}

struct CliCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  std::string out;      // exactly, or with a * at its end: at its start
  std::string errStart; // standard error starts with this
};

// Its name, for the test names that CTest shows.
void PrintTo(const CliCase& c, std::ostream* out) {
  *out << c.name;
}

bool Matches(const std::string& text, const std::string& expected) {
  if (!expected.empty() && expected.back() == '*') {
    return text.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
  }
  return text == expected;
}

class CliProgramTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliProgramTest, ExitCodeAndOutput) {
  const CliCase& c = GetParam();
  const ChildResult result = RunCli(c.args);
  EXPECT_EQ(result.ExitCode(), c.exitCode) << result.Describe();
  EXPECT_TRUE(Matches(result.out, c.out)) << result.out;
  EXPECT_EQ(result.err.rfind(c.errStart, 0), 0U) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliProgramTest,
    ::testing::Values(
        CliCase{"Version", {"--version"}, 0, "tamblor-cli " TAMBLOR_VERSION "\n", ""},
        CliCase{"Help", {"--help"}, 0, "Tamblor: turns a units sheet*", ""},
        CliCase{"NoCommand", {}, 2, "", "tamblor-cli: A subcommand is required\nUsage:"},
        CliCase{"UnknownOption",
                {"convert", "--colour", "x.bmp"},
                2,
                "",
                "tamblor-cli: The following argument was not expected: --colour\nUsage:"},
        CliCase{"NotABitmapName",
                {"convert", "units.png"},
                1,
                "",
                "units.png caused an error (#518):"}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

// A conversion from a shell, without a terminal: no question is asked, the
// success message goes to standard output, the file is the conversion's.
TEST(CliProgramConversionTest, ConvertsWithoutATerminal) {
  test::TempFolder folder;
  const test::RandomSheet random = test::MakeRandomSheet(7, true);
  const std::string units = folder.File("Units.bmp");
  test::WriteBitmap(units, random.sheet.Pixels());
  test::WriteBitmap(folder.File("Units_mask.bmp"), *random.mask);

  const ChildResult result = RunCli({"convert", "--height", "1024", "--hide", "0,80", units});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  EXPECT_EQ(result.out, ConvertSuccessText(folder.File("Static.spr"), folder.File("Units_mask.bmp"),
                                           EarlierFile::None, folder.File("Static.spr.bak")) +
                            "\n");
  EXPECT_EQ(result.err, "");
  GenerationOptions options;
  options.iconHeight = 1024;
  options.hideHealthBar[0] = true;
  options.hideHealthBar[80] = true;
  EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")),
            SerializeSpriteFile(GenerateSpriteFile(units, folder.File("Units_mask.bmp"), options)));
}

#ifdef TAMBLOR_WINDOW
// The window program starts, stays up waiting for the user, and ends on a
// termination signal as it would at logout. (Qt may note on standard error
// what the test machine lacks, such as XDG_RUNTIME_DIR.) Its settings are
// looked for in a folder of the test's own, not the user's.
TEST(WindowProgramTest, StartsOffscreenAndEndsOnRequest) {
  const test::TempFolder settings;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> userConfigHome =
      configHome == nullptr ? std::nullopt : std::optional<std::string>(configHome);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  ChildProcess window(TAMBLOR_WINDOW, {});
  ::unsetenv("QT_QPA_PLATFORM");
  if (userConfigHome) {
    ::setenv("XDG_CONFIG_HOME", userConfigHome->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // Up long enough to have shown its window; a failing start ends at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(window.Running()) << window.Wait().Describe();
  window.Signal(SIGTERM);
  const ChildResult result = window.Wait();
  EXPECT_EQ(result.ExitCode(), 128 + SIGTERM) << result.Describe();
  EXPECT_EQ(result.out, "");
}
#endif

} // namespace
} // namespace tamblor

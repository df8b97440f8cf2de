/*
 * Runs the built tamblor-cli with numbers that are not plain decimal for --height, --hide, the
 * INDEX of replace and --scale of preview. It checks that each run fails with exit code 2 and that
 * standard error names the option, says what was expected, shows the refused text and prints the
 * usage text.
 */
#include "cli/CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblor {
namespace {

// message only has to occur somewhere in standard error, so the short entries test just the "got
// ..." ending.
struct UsageCase {
  std::vector<std::string> args;
  std::string message; // what standard error must hold
};

// Every number of the command line is decimal, and a number that is not
// says what is expected.
TEST(DecimalOptionTest, CommandLineNumbersAreDecimalOnly) {
  // Common text of the --height refusals; the refused argument follows it, quoted when it has a
  // space at an edge.
  const std::string heights = "one of 512, 640, 768, 832, 960, 1024 in decimal digits, got ";
  const std::vector<UsageCase> cases = {
      {{"convert", "--height", "0x300", "x.bmp"}, "--height: expected " + heights + "0x300\n"},
      {{"convert", "--height", "01400", "x.bmp"}, "--height: expected " + heights + "01400\n"},
      {{"convert", "--height", "+768", "x.bmp"}, "--height: expected " + heights + "+768\n"},
      {{"convert", "--height", " 768", "x.bmp"}, "--height: expected " + heights + "\" 768\"\n"},
      {{"convert", "--height", "768 ", "x.bmp"}, "--height: expected " + heights + "\"768 \"\n"},
      {{"convert", "--height=", "x.bmp"}, "--height"},
      {{"convert", "--height", "7.68e2", "x.bmp"}, "--height: expected " + heights + "7.68e2\n"},
      {{"convert", "--hide", "0x10", "x.bmp"},
       "--hide: expected unit numbers 0 to 80 in decimal digits, with ranges, e.g. 0,9,40-44, "
       "got 0x10\n"},
      {{"convert", "--hide", "1e1", "x.bmp"}, "got 1e1\n"},
      {{"convert", "--hide", "+5", "x.bmp"}, "got +5\n"},
      {{"replace", "Static.spr", "0x10", "p.bmp"},
       "INDEX: expected a number from 0 to 80 in decimal digits, got 0x10\n"},
      {{"replace", "Static.spr", "1e1", "p.bmp"}, "got 1e1\n"},
      {{"replace", "Static.spr", "081", "p.bmp"}, "got 081\n"},
      {{"replace", "Static.spr", "99999999999999999999", "p.bmp"}, "got 99999999999999999999\n"},
      {{"replace", "--height", "0x300", "Static.spr", "5", "p.bmp"}, heights + "0x300\n"},
      {{"preview", "--scale", "0x2", "Static.spr", "out.png"},
       "--scale: expected a number from 1 to 8 in decimal digits, got 0x2\n"},
      {{"preview", "--scale", "010", "Static.spr", "out.png"}, "got 010\n"},
      {{"preview", "--scale", "", "Static.spr", "out.png"}, "got \"\"\n"},
  };
  // Each case is a separate run of the program, with its arguments shown in the trace when it
  // fails.
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const test::CliRun run = test::RunTamblorCli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: tamblor-cli"), std::string::npos) << run.err;
  }
}

} // namespace
} // namespace tamblor

/*
 * Checks that numbers are read as plain decimal digits only, at two levels. The first level is the
 * parsing calls: ParseDecimal with a limit, ParseDecimalIn with inclusive bounds, ParseDecimalOf
 * with a set of allowed values, and ShownArgument, which quotes a refused argument when it would
 * not show plainly. The second level is the built tamblor-cli: every refused number ends the run
 * with exit code 2, the text of what was expected, the argument as given, and the usage text.
 */
#include "command/DecimalNumber.h"
#include "cli/CliRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

// When value is empty, ParseDecimal must refuse text under max; otherwise it must return exactly
// that value.
struct DecimalCase {
  std::string text;
  int max;
  std::optional<int> value;
};

// Only the ASCII digits count, and the whole string is read, so "081" means 81 (over 80, refused)
// rather than octal. The two INT_MAX cases sit on the overflow edge, where one more refuses
// instead of wrapping. With max 0 only "0" passes. The string built with length 2 holds a NUL
// after the 1, so a parse that stopped at the NUL would wrongly accept it.
TEST(DecimalNumberTest, DigitsOnlyUpToTheLimit) {
  const std::vector<DecimalCase> cases = {
      {"0", 80, 0},
      {"7", 80, 7},
      {"80", 80, 80},
      {"010", 80, 10}, // a leading zero changes nothing: no octal
      {"0000000000000000000000000000012", 80, 12},
      {"081", 80, std::nullopt},
      {"81", 80, std::nullopt},
      {"5", 0, std::nullopt},
      {"0", 0, 0},
      {"2147483647", INT_MAX, INT_MAX},
      {"2147483648", INT_MAX, std::nullopt},
      {"99999999999999999999999999", INT_MAX, std::nullopt},
      {"", 80, std::nullopt},
      {"0x10", 80, std::nullopt},
      {"+5", 80, std::nullopt},
      {"-5", 80, std::nullopt},
      {" 5", 80, std::nullopt},
      {"5 ", 80, std::nullopt},
      {"5\n", 80, std::nullopt},
      {"1e2", 800, std::nullopt},
      {"1.0", 80, std::nullopt},
      {"1_0", 80, std::nullopt},
      {"\xD9\xA5", 80, std::nullopt}, // ARABIC-INDIC DIGIT FIVE
      {std::string("1\0", 2), 80, std::nullopt},
  };
  for (const DecimalCase& c : cases) {
    // PrintToString shows the NUL, newline and spaces escaped in the trace, so a failing case can
    // be told apart.
    SCOPED_TRACE(testing::PrintToString(c.text) + " max " + std::to_string(c.max));
    EXPECT_EQ(ParseDecimal(c.text, c.max), c.value);
  }
}

TEST(DecimalNumberTest, RangesAndMembers) {
  // Both bounds are inclusive (1 and 8 pass, 0 and 9 do not), and the leading zero of "08" is
  // still decimal.
  EXPECT_EQ(ParseDecimalIn("1", 1, 8), 1);
  EXPECT_EQ(ParseDecimalIn("08", 1, 8), 8);
  EXPECT_EQ(ParseDecimalIn("0", 1, 8), std::nullopt);
  EXPECT_EQ(ParseDecimalIn("9", 1, 8), std::nullopt);
  // ParseDecimalOf accepts only a listed value: "0768" reads as 768, which is listed, while
  // "0x300" is refused even though its hexadecimal value is listed.
  const std::array heights = {512, 640, 768};
  EXPECT_EQ(ParseDecimalOf("0768", heights), 768);
  EXPECT_EQ(ParseDecimalOf("700", heights), std::nullopt);
  EXPECT_EQ(ParseDecimalOf("0x300", heights), std::nullopt); // 0x300 is 768
  EXPECT_EQ(ParseDecimalOf("1024", heights), std::nullopt);
}

// Plain text is returned unchanged; empty text, or a space or tab at either end, comes back
// wrapped in double quotes, with the tab kept as it is inside them.
TEST(DecimalNumberTest, ShownArgumentQuotesWhatWouldNotShow) {
  EXPECT_EQ(ShownArgument("0x300"), "0x300");
  EXPECT_EQ(ShownArgument(""), "\"\"");
  EXPECT_EQ(ShownArgument("5 "), "\"5 \"");
  EXPECT_EQ(ShownArgument("\t5"), "\"\t5\"");
}

// message is looked for as a substring, so the shorter entries check only the tail "got ..." of
// the expected text.
struct UsageCase {
  std::vector<std::string> args;
  std::string message; // what standard error must hold
};

// Every number of the command line is decimal, and a number that is not
// says what is expected.
TEST(DecimalNumberTest, CommandLineNumbersAreDecimalOnly) {
  // Common text of every --height refusal; each case appends the argument as ShownArgument would
  // show it.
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
  // Each case must fail as a usage error (exit code 2), hold its message, and print the usage
  // text.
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

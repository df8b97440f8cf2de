/*
 * Checks that ParseDecimal takes only plain ASCII digits, leading zeros included, up to a given
 * maximum, and yields nullopt for anything else; that ParseDecimalIn and ParseDecimalOf apply the
 * same parsing to a range or a list of allowed values; and that ShownArgument quotes arguments a
 * reader could misread.
 */
#include "command/DecimalNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

// One case: the text, the largest value allowed, and the expected result, nullopt where the text
// is refused.
struct DecimalCase {
  std::string text;
  int max;
  std::optional<int> value;
};

TEST(DecimalNumberTest, DigitsOnlyUpToTheLimit) {
  // Overflow is refused rather than wrapped: "2147483648" with max INT_MAX fails, while 31
  // characters of zeros and digits still parse to 12.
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
    SCOPED_TRACE(testing::PrintToString(c.text) + " max " + std::to_string(c.max));
    EXPECT_EQ(ParseDecimal(c.text, c.max), c.value);
  }
}

TEST(DecimalNumberTest, RangesAndMembers) {
  EXPECT_EQ(ParseDecimalIn("1", 1, 8), 1);
  // The range is inclusive at both ends, and a leading zero still counts as decimal: "08" gives 8.
  EXPECT_EQ(ParseDecimalIn("08", 1, 8), 8);
  EXPECT_EQ(ParseDecimalIn("0", 1, 8), std::nullopt);
  EXPECT_EQ(ParseDecimalIn("9", 1, 8), std::nullopt);
  const std::array heights = {512, 640, 768};
  EXPECT_EQ(ParseDecimalOf("0768", heights), 768);
  EXPECT_EQ(ParseDecimalOf("700", heights), std::nullopt);
  EXPECT_EQ(ParseDecimalOf("0x300", heights), std::nullopt); // 0x300 is 768
  EXPECT_EQ(ParseDecimalOf("1024", heights), std::nullopt);
}

TEST(DecimalNumberTest, ShownArgumentQuotesWhatWouldNotShow) {
  EXPECT_EQ(ShownArgument("0x300"), "0x300");
  EXPECT_EQ(ShownArgument(""), "\"\"");
  EXPECT_EQ(ShownArgument("5 "), "\"5 \"");
  EXPECT_EQ(ShownArgument("\t5"), "\"\t5\"");
}

} // namespace
} // namespace tamblor

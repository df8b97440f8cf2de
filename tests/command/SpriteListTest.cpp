// The sprite lists of the command line: what --hide reads, and what unpack's
// rebuild line and check's blank cells print.

#include "command/SpriteList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tamblor {
namespace {

SpriteFlags FlagsOf(std::initializer_list<int> sprites) {
  SpriteFlags flags{};
  for (const int sprite : sprites) {
    flags.at(static_cast<std::size_t>(sprite)) = true;
  }
  return flags;
}

SpriteFlags AllFlags() {
  SpriteFlags flags{};
  flags.fill(true);
  return flags;
}

struct ListCase {
  std::string text; // as printed, and read back to the same flags
  SpriteFlags flags;
};

// Each text is both what the flags print as and what reads back as them.
TEST(SpriteListTest, PrintsRangesThatReadBackAsTheSameSprites) {
  const std::vector<ListCase> cases = {
      {"", {}},
      {"0", FlagsOf({0})},
      {"80", FlagsOf({80})},
      {"0-1", FlagsOf({0, 1})},
      {"0,2", FlagsOf({0, 2})},
      {"0,9,40-44", FlagsOf({0, 9, 40, 41, 42, 43, 44})},
      {"0,9,40-44,79-80", FlagsOf({0, 9, 40, 41, 42, 43, 44, 79, 80})},
      {"3,5,7-8,80", FlagsOf({3, 5, 7, 8, 80})},
      {"0-80", AllFlags()},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SpriteListText(c.flags), c.text);
    EXPECT_EQ(ParseSpriteList(c.text), c.flags);
  }
}

TEST(SpriteListTest, AnotherSeparatorJoinsTheSameItems) {
  EXPECT_EQ(SpriteListText(FlagsOf({3, 5, 7, 8, 9, 80}), ", "), "3, 5, 7-9, 80");
  EXPECT_EQ(SpriteListText(FlagsOf({4}), ", "), "4");
  EXPECT_EQ(SpriteListText({}, ", "), "");
}

// Texts that read as flags but print otherwise: leading zeros, ranges of
// one, items out of order or overlapping, spaces after commas.
TEST(SpriteListTest, ReadsEveryWayOfWritingTheSameSprites) {
  const std::vector<ListCase> cases = {
      {"08-010,080", FlagsOf({8, 9, 10, 80})},
      {"5-5", FlagsOf({5})},
      {"9,0", FlagsOf({0, 9})},
      {"1-3,2-4", FlagsOf({1, 2, 3, 4})},
      {"7,7", FlagsOf({7})},
      {"0, 9, 40-44", FlagsOf({0, 9, 40, 41, 42, 43, 44})},
      {"3,   5", FlagsOf({3, 5})},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSpriteList(c.text), c.flags);
  }
}

TEST(SpriteListTest, RefusesAnythingButDecimalIndicesAndRanges) {
  for (const std::string text :
       {"0x1",   "+1",   " 1",   "1 ",  "1 ,2",  "1,2 ", "1, ",
        "1,\t2", "1- 2", "1 -2", "1e1", "1-0x2", "81",   "99999999999999999999",
        "1--2",  "5-4",  ",",    "1,",  ",1",    ", 1",  "-1",
        "1-",    "a"}) {
    EXPECT_EQ(ParseSpriteList(text), std::nullopt) << text;
  }
}

// Every pattern of neighbours reads back as printed.
TEST(SpriteListTest, RandomFlagsReadBackAsPrinted) {
  std::mt19937 random(7);
  for (unsigned round = 0; round < 200; ++round) {
    SpriteFlags flags{};
    for (bool& flag : flags) {
      flag = random() % (round % 4 + 2) == 0;
    }
    EXPECT_EQ(ParseSpriteList(SpriteListText(flags)), flags) << SpriteListText(flags);
  }
}

} // namespace
} // namespace tamblor

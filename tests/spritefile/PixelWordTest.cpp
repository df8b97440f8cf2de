/*
 * Tests the 16-bit pixel word helpers: packing a 24-bit colour into five-bit fields, with blue in
 * the low bits, green next and red above; the top-bit mask flag taken from a packed mask colour;
 * and the magenta transparent word. Packing keeps the top five bits of each byte, so bytes 0 to 7
 * all pack to 0 and 248 to 255 to 31. Each case pins one of these rules at its edges.
 */
#include "spritefile/PixelWord.h"
#include "support/BitmapWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace tamblor {
namespace {

using test::kNearMagenta;

// ---------------------------------------------------------------------------
// PackRgb555

struct PackCase {
  const char* name;
  Rgb24 pixel;
  PixelWord packed;
};

// Gives each case's name in gtest output.
void PrintTo(const PackCase& c, std::ostream* out) {
  *out << c.name;
}

class PackRgb555Test : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackRgb555Test, DropsTheLowThreeBitsOfEachByte) {
  EXPECT_EQ(PackRgb555(GetParam().pixel), GetParam().packed);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PackRgb555Test,
    ::testing::Values(
        PackCase{"Black", {.blue = 0, .green = 0, .red = 0}, 0x0000},
        PackCase{"AllBytesSeven", {.blue = 7, .green = 7, .red = 7}, 0x0000},
        PackCase{"AllBytesEight", {.blue = 8, .green = 8, .red = 8}, 0x0421},
        PackCase{"White", {.blue = 255, .green = 255, .red = 255}, 0x7FFF},
        PackCase{"PureBlue", {.blue = 255, .green = 0, .red = 0}, 0x001F},
        PackCase{"PureGreen", {.blue = 0, .green = 255, .red = 0}, 0x03E0},
        PackCase{"PureRed", {.blue = 0, .green = 0, .red = 255}, 0x7C00},
        // Fields 5, 10 and 21: each lands in its own bits.
        PackCase{"DistinctFields", {.blue = 40, .green = 80, .red = 168}, 0x5545},
        PackCase{"Magenta", {.blue = 255, .green = 0, .red = 255}, 0x7C1F},
        PackCase{"NearMagenta", kNearMagenta, 0x7C1F},
        PackCase{"EdgeOfMagentaRange", {.blue = 248, .green = 7, .red = 248}, 0x7C1F},
        PackCase{"BlueJustBelowMagentaRange", {.blue = 247, .green = 0, .red = 255}, 0x7C1E},
        PackCase{"GreenJustAboveMagentaRange", {.blue = 255, .green = 8, .red = 255}, 0x7C3F},
        PackCase{"RedJustBelowMagentaRange", {.blue = 255, .green = 0, .red = 247}, 0x781F}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// ---------------------------------------------------------------------------
// MaskFlag

TEST(MaskFlagTest, OnlyBlackLeavesTheFlagClear) {
  // Any non-zero packed colour sets 0x8000; only 0 leaves it clear.
  EXPECT_EQ(MaskFlag(0x0000), 0x0000);
  for (const PixelWord packed :
       std::initializer_list<PixelWord>{0x0001, 0x0020, 0x0400, 0x7C1F, 0x7FFF}) {
    EXPECT_EQ(MaskFlag(packed), 0x8000) << "packed mask colour " << packed;
  }
}

// A mask pixel marks its position when one of its bytes is 8 or more.
TEST(MaskFlagTest, MaskBytesAllBelowEightCountAsBlack) {
  // Bytes of 7 pack to 0, so the flag stays clear; a single byte of 8 in any channel sets it.
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 7, .green = 7, .red = 7})), 0x0000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 8, .green = 0, .red = 0})), 0x8000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 0, .green = 8, .red = 0})), 0x8000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 0, .green = 0, .red = 8})), 0x8000);
}

// IsMarked is the flag's rule read as a yes or no, for every value of
// each channel.
TEST(MaskFlagTest, IsMarkedExactlyWhenMaskFlagIsSet) {
  for (unsigned v = 0; v < 256; ++v) {
    const auto byte = static_cast<std::uint8_t>(v);
    // One channel is varied at a time while the other two stay 0.
    for (const Rgb24 mask :
         {Rgb24{.blue = byte, .green = 0, .red = 0}, Rgb24{.blue = 0, .green = byte, .red = 0},
          Rgb24{.blue = 0, .green = 0, .red = byte}}) {
      EXPECT_EQ(IsMarked(mask), MaskFlag(PackRgb555(mask)) == kMaskFlag) << "value " << v;
      // The threshold is 8 in a single channel, where its packed field first becomes non-zero.
      EXPECT_EQ(IsMarked(mask), v >= 8) << "value " << v;
    }
  }
}

// ---------------------------------------------------------------------------
// The words and colours that stand for magenta

TEST(PixelWordTest, MagentaPacksToTheTransparentWordAndBack) {
  EXPECT_EQ(kMagenta, (Rgb24{.blue = 255, .green = 0, .red = 255}));
  EXPECT_EQ(kTransparentWord, 0x7C1F);
  EXPECT_EQ(WordColour(kTransparentWord), (Rgb{255, 0, 255}));
  EXPECT_FALSE(HasMaskFlag(kTransparentWord));
  // The transparent word leaves the flag clear; OR-ing in kMaskFlag gives flagged magenta, 0xFC1F.
  EXPECT_TRUE(HasMaskFlag(kTransparentWord | kMaskFlag));
}

} // namespace
} // namespace tamblor

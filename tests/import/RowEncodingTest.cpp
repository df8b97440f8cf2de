/*
 * Tests how 24-bit pixels become 15-bit words and how a line of them is trimmed. PackRgb555 keeps
 * the top five bits of each byte, with blue in bits 0–4, green in 5–9 and red in 10–14. MaskFlag
 * turns a packed mask colour into bit 15. EncodeRow combines both to drop the unmasked magenta
 * pixels at each end of a line. Each case is written as a string with one character per pixel, and
 * the Line helper turns it into pixels. Offsets and lengths in the expected rows count bytes, two
 * per pixel.
 */
#include "import/RowEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {
namespace {

// Magenta packs to 0x7C1F, and the encoder treats that word as see-through.
constexpr Rgb24 kMagenta{.blue = 255, .green = 0, .red = 255};
// 250>>3=31, 5>>3=0 and 252>>3=31, so this colour packs to 0x7C1F exactly as kMagenta does.
constexpr Rgb24 kNearMagenta{.blue = 250, .green = 5, .red = 252};

// ---------------------------------------------------------------------------
// PackRgb555

struct PackCase {
  // Used both as the generated test name and as the printed parameter.
  const char* name;
  Rgb24 pixel;
  PixelWord packed;
};

// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PackCase& c, std::ostream* out) {
  *out << c.name;
}

class PackRgb555Test : public ::testing::TestWithParam<PackCase> {};

// DistinctFields traced: 40>>3=5, 80>>3=10 and 168>>3=21 give (21<<10)|(10<<5)|5 = 21504+320+5 =
// 0x5545. White gives 0x7FFF, so bit 15 is never set by packing.
TEST_P(PackRgb555Test, DropsTheLowThreeBitsOfEachByte) {
  EXPECT_EQ(PackRgb555(GetParam().pixel), GetParam().packed);
}

// The last four cases bound the range that packs to 0x7C1F: blue and red at 248 or more, and green
// at 7 or less. One step outside changes a field, for example blue 247 gives 30 and so 0x7C1E.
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
        PackCase{"Magenta", kMagenta, 0x7C1F}, PackCase{"NearMagenta", kNearMagenta, 0x7C1F},
        PackCase{"EdgeOfMagentaRange", {.blue = 248, .green = 7, .red = 248}, 0x7C1F},
        PackCase{"BlueJustBelowMagentaRange", {.blue = 247, .green = 0, .red = 255}, 0x7C1E},
        PackCase{"GreenJustAboveMagentaRange", {.blue = 255, .green = 8, .red = 255}, 0x7C3F},
        PackCase{"RedJustBelowMagentaRange", {.blue = 255, .green = 0, .red = 247}, 0x781F}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// MaskFlag

TEST(MaskFlagTest, OnlyBlackLeavesTheFlagClear) {
  // Each packed value sets a different field or bit, so any nonzero colour is shown to give the
  // same 0x8000 flag.
  EXPECT_EQ(MaskFlag(0x0000), 0x0000);
  for (const PixelWord packed : {0x0001, 0x0020, 0x0400, 0x7C1F, 0x7FFF}) {
    EXPECT_EQ(MaskFlag(packed), 0x8000) << "packed mask colour " << packed;
  }
}

// A mask pixel marks its position when one of its bytes is 8 or more.
TEST(MaskFlagTest, MaskBytesAllBelowEightCountAsBlack) {
  // Packing drops the low three bits first, so a byte of 7 becomes zero. A byte of 8 is the
  // smallest value that reaches a field and so marks the pixel.
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 7, .green = 7, .red = 7})), 0x0000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 8, .green = 0, .red = 0})), 0x8000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 0, .green = 8, .red = 0})), 0x8000);
  EXPECT_EQ(MaskFlag(PackRgb555({.blue = 0, .green = 0, .red = 8})), 0x8000);
}

// ---------------------------------------------------------------------------
// EncodeRow
//
// Lines are written one character per pixel.
// Image: T magenta (the replacement colour), n near-magenta, K black, W white, R pure red.
// Mask:  . black, d dim (all bytes 7), M white, b/g/r one byte of 8 (blue/green/red).

Rgb24 ImagePixel(char c) {
  // Unknown letters throw, so a typo in a case fails loudly instead of becoming some colour.
  switch (c) {
  case 'T':
    return kMagenta;
  case 'n':
    return kNearMagenta;
  case 'K':
    return {.blue = 0, .green = 0, .red = 0};
  case 'W':
    return {.blue = 255, .green = 255, .red = 255};
  case 'R':
    return {.blue = 0, .green = 0, .red = 255};
  default:
    throw std::invalid_argument(std::string("image pixel ") + c);
  }
}

Rgb24 MaskPixel(char c) {
  switch (c) {
  case '.':
    return {.blue = 0, .green = 0, .red = 0};
  case 'd':
    return {.blue = 7, .green = 7, .red = 7};
  case 'M':
    return {.blue = 255, .green = 255, .red = 255};
  case 'b':
    return {.blue = 8, .green = 0, .red = 0};
  case 'g':
    return {.blue = 0, .green = 8, .red = 0};
  case 'r':
    return {.blue = 0, .green = 0, .red = 8};
  default:
    throw std::invalid_argument(std::string("mask pixel ") + c);
  }
}

// Takes the pixel mapping as a function pointer, so the same builder serves image and mask lines.
std::vector<Rgb24> Line(const std::string& text, Rgb24 (*pixel)(char)) {
  std::vector<Rgb24> line;
  for (const char c : text) {
    line.push_back(pixel(c));
  }
  return line;
}

struct EncodeCase {
  const char* name;
  std::string image;
  std::string mask; // empty: all black, as long as the image line
  // Byte offset of the first kept pixel. When nothing is kept it equals the whole line in bytes:
  // 64 pixels give 128.
  std::int32_t offset;
  // Bytes in the kept span, which is twice the number of words in pixels.
  std::int32_t length;
  std::vector<PixelWord> pixels;
};

void PrintTo(const EncodeCase& c, std::ostream* out) {
  *out << c.name << " (image " << c.image << ", mask " << (c.mask.empty() ? "black" : c.mask)
       << ")";
}

class EncodeRowTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeRowTest, TrimsTransparentEndsAndKeepsTheSpan) {
  const EncodeCase& c = GetParam();
  // An empty mask text expands to all black at the image's length. Masks given in full must match
  // that length, and the assert stops a mismatched case before encoding.
  const std::string maskText = c.mask.empty() ? std::string(c.image.size(), '.') : c.mask;
  ASSERT_EQ(maskText.size(), c.image.size());
  const std::vector<Rgb24> image = Line(c.image, ImagePixel);
  const std::vector<Rgb24> mask = Line(maskText, MaskPixel);

  const SpriteRow row = EncodeRow(image, mask);
  EXPECT_EQ(row.offset, c.offset);
  EXPECT_EQ(row.length, c.length);
  EXPECT_EQ(row.pixels, c.pixels);
}

// The row of a cell whose black pixel at column 20 has a mask that is white
// at columns 20 and 30: the masked background at 30 ends the span.
EncodeCase MaskedCellRow() {
  // Traced: the span runs from column 20 to column 30, which is 11 pixels, so offset 40 and length
  // 22. Black under white mask gives 0x8000. The nine unmasked magenta pixels between become
  // kTransparentWord. Masked magenta at 30 gives 0x7C1F|0x8000 = 0xFC1F.
  std::string image(64, 'T');
  image[20] = 'K';
  std::string mask(64, '.');
  mask[20] = 'M';
  mask[30] = 'M';
  std::vector<PixelWord> pixels{0x8000};
  pixels.insert(pixels.end(), 9, kTransparentWord);
  pixels.push_back(0xFC1F);
  return {"MaskedCellRow", image, mask, 40, 22, pixels};
}

// An end pixel is trimmed only when it packs to 0x7C1F with a clear mask flag. In "TTKTRTT" two
// pixels go from each end, so the offset is 4 and three words of 6 bytes are kept. The magenta
// inside the span stays as 0x7C1F.
INSTANTIATE_TEST_SUITE_P(
    Lines, EncodeRowTest,
    ::testing::Values(
        EncodeCase{"OpaqueThroughout", "KWR", "", 0, 6, {0x0000, 0x7FFF, 0x7C00}},
        EncodeCase{"TrimmedAtBothEnds", "TTKTRTT", "", 4, 6, {0x0000, 0x7C1F, 0x7C00}},
        EncodeCase{"TrimmedAtStartOnly", "TTTWK", "", 6, 4, {0x7FFF, 0x0000}},
        EncodeCase{"TrimmedAtEndOnly", "KWTTT", "", 0, 4, {0x0000, 0x7FFF}},
        EncodeCase{"TransparentRunInsideTheSpanIsKept",
                   "KTTTTK",
                   "",
                   0,
                   12,
                   {0x0000, 0x7C1F, 0x7C1F, 0x7C1F, 0x7C1F, 0x0000}},
        EncodeCase{"NearMagentaIsTrimmed", "nnKnn", "", 4, 2, {0x0000}},
        EncodeCase{"NearMagentaInsideTheSpanBecomesTheTransparentWord",
                   "KnK",
                   "",
                   0,
                   6,
                   {0x0000, 0x7C1F, 0x0000}},
        EncodeCase{"WhollyNearMagenta", "nnnnn", "", 10, 0, {}},
        EncodeCase{"WhollyTransparentCellLine", std::string(64, 'T'), "", 128, 0, {}},
        // Lines longer than a cell's are encoded the same way.
        EncodeCase{"LongerLineKeepsItsLastPixel", std::string(64, 'T') + "K", "", 128, 2, {0x0000}},
        EncodeCase{"LongerLineWhollyTransparent", std::string(100, 'T'), "", 200, 0, {}},
        EncodeCase{"SingleTransparentPixel", "T", "", 2, 0, {}},
        EncodeCase{"SingleOpaquePixel", "K", "", 0, 2, {0x0000}},
        EncodeCase{"SingleMaskedMagentaPixel", "T", "M", 0, 2, {0xFC1F}},
        EncodeCase{
            "MaskKeepsMagentaAtTheEnd", "TKTTT", "....M", 2, 8, {0x0000, 0x7C1F, 0x7C1F, 0xFC1F}},
        EncodeCase{"MaskKeepsMagentaAtTheStart", "TTKT", "M...", 0, 6, {0xFC1F, 0x7C1F, 0x0000}},
        EncodeCase{"MaskFlagsOpaquePixels", "WKR", "M.M", 0, 6, {0xFFFF, 0x0000, 0xFC00}},
        EncodeCase{"DimMaskCountsAsBlack", "TKWT", "dddd", 2, 4, {0x0000, 0x7FFF}},
        EncodeCase{"OneMaskByteOfEightMarks",
                   "TTTTT",
                   "b.g.r",
                   0,
                   10,
                   {0xFC1F, 0x7C1F, 0xFC1F, 0x7C1F, 0xFC1F}},
        EncodeCase{"MaskMarksAWhollyTransparentLine", "TTTT", "..M.", 4, 2, {0xFC1F}},
        MaskedCellRow()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tamblor

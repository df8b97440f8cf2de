#include "bitmap/BitmapDecoder.h"
#include "bitmap/Bitmap.h"
#include "bitmap/RgbaPicture.h"
#include "files/ErrorInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a bitmap file holds, laid out by BuildBitmap the way writers do.
struct BitmapSpec {
  std::uint32_t headerSize = 40; // 12 (OS/2), 40, 52, 56, 108 or 124
  std::int32_t width = 0;
  std::int32_t height = 0; // negative: rows top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  // In the header when it has room, after a 40-byte header otherwise.
  std::vector<std::uint32_t> masks{};
  Bytes palette{};           // entries as stored: 3 bytes (OS/2) or 4
  std::vector<Bytes> rows{}; // as stored, first row first, without pad bytes
  std::size_t cutTo = 0;     // when not 0, the file is cut to this many bytes
};

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFFU);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8U) & 0xFFU);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFFU);
  Put16(b, at + 2, v >> 16U);
}

std::vector<std::byte> BuildBitmap(const BitmapSpec& spec) {
  constexpr std::size_t kFileHeader = 14;
  Bytes b(kFileHeader + spec.headerSize);
  b[0] = 'B';
  b[1] = 'M';
  const std::size_t h = kFileHeader;
  Put32(b, h, spec.headerSize);
  if (spec.headerSize == 12) {
    Put16(b, h + 4, static_cast<std::uint32_t>(spec.width));
    Put16(b, h + 6, static_cast<std::uint32_t>(spec.height));
    Put16(b, h + 8, 1);
    Put16(b, h + 10, spec.bits);
  } else {
    Put32(b, h + 4, static_cast<std::uint32_t>(spec.width));
    Put32(b, h + 8, static_cast<std::uint32_t>(spec.height));
    Put16(b, h + 12, 1);
    Put16(b, h + 14, spec.bits);
    Put32(b, h + 16, spec.compression);
    Put32(b, h + 32, spec.coloursUsed);
    for (std::size_t i = 0; i < spec.masks.size() && 40 + 4 * i < spec.headerSize; ++i) {
      Put32(b, h + 40 + 4 * i, spec.masks[i]);
    }
  }
  if (spec.headerSize == 40) {
    for (const std::uint32_t mask : spec.masks) {
      b.resize(b.size() + 4);
      Put32(b, b.size() - 4, mask);
    }
  }
  b.insert(b.end(), spec.palette.begin(), spec.palette.end());
  Put32(b, 10, static_cast<std::uint32_t>(b.size()));
  for (Bytes row : spec.rows) {
    row.resize((row.size() + 3) / 4 * 4);
    b.insert(b.end(), row.begin(), row.end());
  }
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  if (spec.cutTo != 0) {
    b.resize(spec.cutTo);
  }
  std::vector<std::byte> bytes(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    bytes[i] = std::byte{b[i]};
  }
  return bytes;
}

struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << '(' << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ", " << int{p.a}
               << ')';
  }
};

std::vector<Rgba> PixelsOf(const RgbaPicture& picture) {
  std::vector<Rgba> pixels;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    pixels.push_back(
        {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]});
  }
  return pixels;
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGrey{10, 20, 30, 255};

// A palette of red, green, blue, white, then grey (10, 20, 30), as stored.
Bytes Palette(std::size_t entrySize, std::size_t count = 5) {
  const std::vector<Rgba> colours{kRed, kGreen, kBlue, kWhite, kGrey};
  Bytes palette;
  for (std::size_t i = 0; i < count; ++i) {
    const Rgba c = colours[i % colours.size()];
    palette.insert(palette.end(), {c.b, c.g, c.r});
    if (entrySize == 4) {
      palette.push_back(0);
    }
  }
  return palette;
}

struct DecodeCase {
  std::string name;
  BitmapSpec spec;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Rgba> pixels; // top row first
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

// Colour masks as the headers give them.
constexpr std::uint32_t kR8 = 0x00FF0000;
constexpr std::uint32_t kG8 = 0x0000FF00;
constexpr std::uint32_t kB8 = 0x000000FF;
constexpr std::uint32_t kA8 = 0xFF000000;

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  // 3 × 2, stored bottom row first unless the height is negative.
  cases.push_back({"OneBitPalette",
                   {.width = 3,
                    .height = 2,
                    .bits = 1,
                    .coloursUsed = 2,
                    .palette = Palette(4, 2),
                    .rows = {{0b01000000}, {0b10100000}}},
                   3,
                   2,
                   {kGreen, kRed, kGreen, kRed, kGreen, kRed}});
  cases.push_back({"FourBitPalette",
                   {.width = 3,
                    .height = 2,
                    .bits = 4,
                    .palette = Palette(4, 16),
                    .rows = {{0x01, 0x20}, {0x34, 0x10}}},
                   3,
                   2,
                   {kWhite, kGrey, kGreen, kRed, kGreen, kBlue}});
  cases.push_back({"EightBitPaletteTopDown",
                   {.width = 3,
                    .height = -2,
                    .bits = 8,
                    .coloursUsed = 5,
                    .palette = Palette(4),
                    .rows = {{4, 3, 2}, {1, 0, 4}}},
                   3,
                   2,
                   {kGrey, kWhite, kBlue, kGreen, kRed, kGrey}});
  cases.push_back({"SixteenBits555",
                   {.width = 2,
                    .height = 1,
                    .bits = 16,
                    .rows = {{0x00, 0x7C, 0x1F, 0x00}}}, // red, blue (little-endian words)
                   2,
                   1,
                   {kRed, kBlue}});
  cases.push_back(
      {"SixteenBits555ScaledExactly",
       {.width = 1, .height = 1, .bits = 16, .rows = {{0x21, 0x04}}}, // 00001 00001 00001
       1,
       1,
       {{8, 8, 8, 255}}});
  cases.push_back({"SixteenBits565Bitfields",
                   {.width = 3,
                    .height = 1,
                    .bits = 16,
                    .compression = 3,
                    .masks = {0xF800, 0x07E0, 0x001F},
                    .rows = {{0x00, 0xF8, 0xE0, 0x07, 0x20, 0x00}}}, // red, green, green 000001
                   3,
                   1,
                   {kRed, kGreen, {0, 4, 0, 255}}});
  cases.push_back({"TwentyFourBitsBottomUp",
                   {.width = 2,
                    .height = 2,
                    .bits = 24,
                    .rows = {{0, 0, 255, 255, 0, 0}, {30, 20, 10, 0, 255, 0}}},
                   2,
                   2,
                   {kGrey, kGreen, kRed, kBlue}});
  cases.push_back({"TwentyFourBitsOs2Header",
                   {.headerSize = 12,
                    .width = 2,
                    .height = 1,
                    .bits = 24,
                    .rows = {{30, 20, 10, 255, 255, 255}}},
                   2,
                   1,
                   {kGrey, kWhite}});
  cases.push_back({"EightBitOs2Palette",
                   {.headerSize = 12,
                    .width = 2,
                    .height = 1,
                    .bits = 8,
                    .palette = Palette(3, 256),
                    .rows = {{2, 4}}},
                   2,
                   1,
                   {kBlue, kGrey}});
  cases.push_back(
      {"ThirtyTwoBitsWithAlpha",
       {.width = 2, .height = 1, .bits = 32, .rows = {{0, 0, 255, 127, 255, 0, 0, 128}}},
       2,
       1,
       {{255, 0, 0, 127}, {0, 0, 255, 128}}});
  cases.push_back({"ThirtyTwoBitsAlphaUnusedIsOpaque",
                   {.width = 2, .height = 1, .bits = 32, .rows = {{0, 0, 255, 0, 30, 20, 10, 0}}},
                   2,
                   1,
                   {kRed, kGrey}});
  cases.push_back({"ThirtyTwoBitsV5AlphaBitfieldsTopDown",
                   {.headerSize = 124,
                    .width = 1,
                    .height = -2,
                    .bits = 32,
                    .compression = 3,
                    .masks = {kR8, kG8, kB8, kA8},
                    .rows = {{30, 20, 10, 0}, {0, 255, 0, 255}}},
                   1,
                   2,
                   {{10, 20, 30, 0}, kGreen}});
  cases.push_back({"ThirtyTwoBitsV4WithoutAlphaMask",
                   {.headerSize = 108,
                    .width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 3,
                    .masks = {kR8, kG8, kB8, 0},
                    .rows = {{30, 20, 10, 0}}},
                   1,
                   1,
                   {kGrey}});
  cases.push_back({"ThirtyTwoBitsOtherOrder",
                   {.headerSize = 56,
                    .width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 3,
                    .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
                    .rows = {{10, 20, 30, 200}}},
                   1,
                   1,
                   {{10, 20, 30, 200}}});
  cases.push_back({"ThirtyTwoBitsAlphaBitfieldsAfterHeader",
                   {.width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 6,
                    .masks = {kR8, kG8, kB8, kA8},
                    .rows = {{30, 20, 10, 64}}},
                   1,
                   1,
                   {{10, 20, 30, 64}}});
  cases.push_back({"ThirtyTwoBitsBitfieldsWithoutAlphaAreOpaque",
                   {.width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 3,
                    .masks = {kR8, kG8, kB8},
                    .rows = {{30, 20, 10, 0}}},
                   1,
                   1,
                   {kGrey}});
  cases.push_back({"TenBitChannelsGiveTheirHighByte",
                   {.headerSize = 52,
                    .width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 3,
                    .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                    // red 0x3FF, green 0x004 (high byte 1), blue 0
                    .rows = {{0x00, 0x10, 0xF0, 0x3F}}},
                   1,
                   1,
                   {{255, 1, 0, 255}}});
  return cases;
}

class BitmapDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(BitmapDecoding, GivesTheStoredColours) {
  const DecodeCase& c = GetParam();
  const RgbaPicture picture = DecodeBitmapFile(BuildBitmap(c.spec));
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  EXPECT_EQ(PixelsOf(picture), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDecoding, testing::ValuesIn(DecodeCases()),
                         [](const auto& testParam) { return testParam.param.name; });

TEST(BitmapDecoding, ReadsAWideRowWithItsPadding) {
  // 5 pixels of 24 bits: 15 bytes and one pad byte a row; 2 rows.
  BitmapSpec spec{.width = 5, .height = 2, .bits = 24};
  Bytes top;
  Bytes bottom;
  for (std::uint8_t x = 0; x < 5; ++x) {
    bottom.insert(bottom.end(), {x, 1, 2});
    top.insert(top.end(), {x, 3, 4});
  }
  spec.rows = {bottom, top};
  const RgbaPicture picture = DecodeBitmapFile(BuildBitmap(spec));
  ASSERT_EQ(picture.rgba.size(), 40U);
  EXPECT_EQ((Rgba{4, 3, 4, 255}), (Rgba{picture.At(4, 0)[0], picture.At(4, 0)[1],
                                        picture.At(4, 0)[2], picture.At(4, 0)[3]}));
  EXPECT_EQ((Rgba{2, 1, 4, 255}), (Rgba{picture.At(4, 1)[0], picture.At(4, 1)[1],
                                        picture.At(4, 1)[2], picture.At(4, 1)[3]}));
}

struct RefusalCase {
  std::string name;
  BitmapSpec spec;
  std::string reason; // a part of the description after kUnreadablePictureText
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<RefusalCase> RefusalCases() {
  const BitmapSpec good{.width = 2, .height = 1, .bits = 24, .rows = {{1, 2, 3, 4, 5, 6}}};
  std::vector<RefusalCase> cases;
  BitmapSpec spec = good;
  spec.cutTo = 20;
  cases.push_back({"HeaderCutShort", spec, "cut short"});
  spec = good;
  spec.cutTo = 14 + 40 + 3;
  cases.push_back({"RowsCutShort", spec, "cut short"});
  spec = good;
  spec.headerSize = 64;
  cases.push_back({"UnknownHeader", spec, "header of 64 bytes"});
  spec = good;
  spec.compression = 1;
  spec.bits = 8;
  cases.push_back({"RunLengthEncoded8", spec, "run-length compressed (RLE)"});
  spec.compression = 2;
  spec.bits = 4;
  cases.push_back({"RunLengthEncoded4", spec, "run-length compressed (RLE)"});
  spec = good;
  spec.compression = 5;
  cases.push_back({"EmbeddedPng", spec, "JPEG or PNG picture inside"});
  spec = good;
  spec.compression = 9;
  cases.push_back({"UnknownCompression", spec, "compression 9"});
  spec = good;
  spec.bits = 7;
  cases.push_back({"SevenBitsPerPixel", spec, "7 bits per pixel"});
  spec = good;
  spec.compression = 3;
  spec.masks = {kR8, kG8, kB8};
  cases.push_back({"BitfieldsAt24Bits", spec, "bit fields at 24 bits"});
  spec = {.width = 1,
          .height = 1,
          .bits = 32,
          .compression = 3,
          .masks = {0x00FF00FF, kG8, 0},
          .rows = {{0, 0, 0, 0}}};
  cases.push_back({"SplitBitfield", spec, "not runs of adjacent bits"});
  spec = {.width = 2,
          .height = 1,
          .bits = 8,
          .coloursUsed = 2,
          .palette = Palette(4, 2),
          .rows = {{1, 2}}};
  cases.push_back({"ColourBeyondPalette", spec, "colour number 2, beyond its palette of 2"});
  spec = {.width = 1,
          .height = 1,
          .bits = 8,
          .coloursUsed = 300,
          .palette = Palette(4, 300),
          .rows = {{0}}};
  cases.push_back({"PaletteOfMoreThan256", spec, "palette has 300 colours"});
  spec = good;
  spec.width = 0;
  cases.push_back({"NoColumns", spec, "each side must be 1 to"});
  spec = good;
  spec.width = 32768;
  spec.height = 32768; // the rows are not there: the size is refused first
  cases.push_back({"MorePixelsThanAllowed", spec, "more than the 67108864 pixels"});
  spec = good;
  spec.height = -2147483647 - 1;
  cases.push_back({"LowestHeight", spec, "each side must be 1 to"});
  return cases;
}

class BitmapRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(BitmapRefusal, SaysWhy) {
  const RefusalCase& c = GetParam();
  try {
    (void)DecodeBitmapFile(BuildBitmap(c.spec));
    FAIL() << "decoded";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), errors::kUnreadablePicture);
    EXPECT_EQ(error.Source(), kProgramTitle);
    EXPECT_TRUE(error.Description().starts_with(kUnreadablePictureText)) << error.Description();
    EXPECT_NE(error.Description().find(c.reason), std::string::npos) << error.Description();
  }
}

INSTANTIATE_TEST_SUITE_P(Malformed, BitmapRefusal, testing::ValuesIn(RefusalCases()),
                         [](const auto& testParam) { return testParam.param.name; });

TEST(BitmapDecoding, TellsABitmapByItsFirstBytes) {
  EXPECT_TRUE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'B'}, std::byte{'M'}}));
  EXPECT_FALSE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'B'}}));
  EXPECT_FALSE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'M'}, std::byte{'B'}}));
}

} // namespace
} // namespace tamblor

/*
 * Builds bitmap files in memory from field values, decodes them with DecodeBitmapFile, and checks
 * the decoded size and RGBA pixels. BuildBitmap lays out the file header, an OS/2 or Windows info
 * header, any masks, the palette and the padded rows, then fills in the pixel offset and the file
 * size. The decode cases run as a parameterised suite over colour depths and header kinds. The
 * refusal cases each change one field of a good 2 × 1 24-bit file and expect a kUnreadablePicture
 * ErrorInfo whose description names the reason.
 */
#include "bitmap/BitmapDecoder.h"
#include "bitmap/Bitmap.h"
#include "bitmap/RgbaPicture.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "errors/ProgramTitle.h"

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
struct BitmapFields {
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

// Put16 and Put32 write little-endian, low byte first, as bitmap fields are stored; Put32(b, 2,
// 0x12345678) leaves 78 56 34 12 in bytes 2 to 5.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFFU);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8U) & 0xFFU);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFFU);
  Put16(b, at + 2, v >> 16U);
}

std::vector<std::byte> BuildBitmap(const BitmapFields& fields) {
  constexpr std::size_t kFileHeader = 14;
  // The buffer starts zero-filled, so every header field not written below (image size,
  // resolution, important colours) reads as 0.
  Bytes b(kFileHeader + fields.headerSize);
  b[0] = 'B';
  b[1] = 'M';
  const std::size_t h = kFileHeader;
  Put32(b, h, fields.headerSize);
  // The 12-byte OS/2 header holds 16-bit width and height at offsets 4 and 6, so larger values are
  // cut to their low 16 bits; every other header size gets 32-bit fields at offsets 4 and 8.
  if (fields.headerSize == 12) {
    Put16(b, h + 4, static_cast<std::uint32_t>(fields.width));
    Put16(b, h + 6, static_cast<std::uint32_t>(fields.height));
    Put16(b, h + 8, 1);
    Put16(b, h + 10, fields.bits);
  } else {
    Put32(b, h + 4, static_cast<std::uint32_t>(fields.width));
    Put32(b, h + 8, static_cast<std::uint32_t>(fields.height));
    Put16(b, h + 12, 1);
    Put16(b, h + 14, fields.bits);
    // Offset 16 is the compression and offset 32 the colours-used count; offsets 20 to 31 stay
    // zero.
    Put32(b, h + 16, fields.compression);
    Put32(b, h + 32, fields.coloursUsed);
    // Masks go inside the header only while a whole mask fits past byte 40: a 52-byte header takes
    // three, 56 and larger take four, and any extra masks are dropped.
    for (std::size_t i = 0; i < fields.masks.size() && 40 + 4 * i < fields.headerSize; ++i) {
      Put32(b, h + 40 + 4 * i, fields.masks[i]);
    }
  }
  // A plain 40-byte header has no room for masks, so they follow it, which is where bit-field
  // files keep them.
  if (fields.headerSize == 40) {
    for (const std::uint32_t mask : fields.masks) {
      b.resize(b.size() + 4);
      Put32(b, b.size() - 4, mask);
    }
  }
  b.insert(b.end(), fields.palette.begin(), fields.palette.end());
  // Offset 10 gets where the pixels start: right after headers, masks and palette, which is the
  // buffer's length at this point.
  Put32(b, 10, static_cast<std::uint32_t>(b.size()));
  for (Bytes row : fields.rows) {
    // Rows are padded with zero bytes to a multiple of 4: a 6-byte row becomes 8 and a 15-byte row
    // 16.
    row.resize((row.size() + 3) / 4 * 4);
    b.insert(b.end(), row.begin(), row.end());
  }
  // Offset 2 gets the full length before any cut, so a cut file claims more bytes than it holds.
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  if (fields.cutTo != 0) {
    b.resize(fields.cutTo);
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

// Groups the flat RGBA bytes in fours, top row first; the i + 3 bound drops a trailing partial
// group.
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
  BitmapFields fields;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Rgba> pixels; // top row first
};

// Lets gtest print a failing case by its name rather than dumping its fields.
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
  // Pixels are taken high nibble first: 0x01 0x20 gives entries 0, 1, 2 (red, green, blue) on the
  // bottom row, and 0x34 0x10 gives 3, 4, 1 (white, grey, green) on top.
  cases.push_back({"FourBitPalette",
                   {.width = 3,
                    .height = 2,
                    .bits = 4,
                    .palette = Palette(4, 16),
                    .rows = {{0x01, 0x20}, {0x34, 0x10}}},
                   3,
                   2,
                   {kWhite, kGrey, kGreen, kRed, kGreen, kBlue}});
  // A negative height makes the first stored row the top one, so entries 4, 3, 2 come first.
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
  // With no masks at 16 bits the layout is 5-5-5: word 0x7C00 fills the red field and 0x001F the
  // blue one.
  cases.push_back({"SixteenBits555",
                   {.width = 2,
                    .height = 1,
                    .bits = 16,
                    .rows = {{0x00, 0x7C, 0x1F, 0x00}}}, // red, blue (little-endian words)
                   2,
                   1,
                   {kRed, kBlue}});
  // Word 0x0421 puts 1 in each 5-bit field, and each channel must come out as 8.
  cases.push_back(
      {"SixteenBits555ScaledExactly",
       {.width = 1, .height = 1, .bits = 16, .rows = {{0x21, 0x04}}}, // 00001 00001 00001
       1,
       1,
       {{8, 8, 8, 255}}});
  // Word 0x0020 puts 1 in the 6-bit green field, which must come out as 4.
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
  // Bottom-up: bytes 0, 0, 255 are blue, green, red, so the first stored row (red, blue) is the
  // picture's bottom row.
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
  // With no masks at 32 bits the fourth byte must be kept as alpha: 127 and 128 here.
  cases.push_back(
      {"ThirtyTwoBitsWithAlpha",
       {.width = 2, .height = 1, .bits = 32, .rows = {{0, 0, 255, 127, 255, 0, 0, 128}}},
       2,
       1,
       {{255, 0, 0, 127}, {0, 0, 255, 128}}});
  // Every fourth byte here is 0, and the pixels must still come out opaque.
  cases.push_back({"ThirtyTwoBitsAlphaUnusedIsOpaque",
                   {.width = 2, .height = 1, .bits = 32, .rows = {{0, 0, 255, 0, 30, 20, 10, 0}}},
                   2,
                   1,
                   {kRed, kGrey}});
  // With an explicit alpha mask, an alpha of 0 stays 0, unlike the maskless case above.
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
  // A zero alpha mask in a 108-byte header means no alpha, so the pixel is opaque.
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
  // The masks put red in the lowest byte here, so the stored bytes 10, 20, 30 come out in that
  // order as red, green, blue.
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
  // Compression 6 with a 40-byte header: all four masks, alpha included, follow the header.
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
  // Three masks and no alpha mask: the zero fourth byte must not make the pixel clear.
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
  // The little-endian word is 0x3FF01000: red bits 29–20 are 0x3FF, giving 255, and green bits
  // 19–10 are 0x004, whose top 8 of 10 bits give 1.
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
  // Every case is decoded from in-memory bytes; no file is written.
  const RgbaPicture picture = DecodeBitmapFile(BuildBitmap(c.fields));
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  EXPECT_EQ(PixelsOf(picture), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDecoding, testing::ValuesIn(DecodeCases()),
                         [](const auto& testParam) { return testParam.param.name; });

TEST(BitmapDecoding, ReadsAWideRowWithItsPadding) {
  // 5 pixels of 24 bits: 15 bytes and one pad byte a row; 2 rows.
  BitmapFields fields{.width = 5, .height = 2, .bits = 24};
  Bytes top;
  Bytes bottom;
  for (std::uint8_t x = 0; x < 5; ++x) {
    // Pixel x holds bytes x, 1, 2 on the bottom row and x, 3, 4 on the top, so a read from the
    // wrong row or column shows.
    bottom.insert(bottom.end(), {x, 1, 2});
    top.insert(top.end(), {x, 3, 4});
  }
  fields.rows = {bottom, top};
  const RgbaPicture picture = DecodeBitmapFile(BuildBitmap(fields));
  // 5 × 2 pixels of 4 RGBA bytes each are 40 bytes.
  ASSERT_EQ(picture.rgba.size(), 40U);
  // At(4, 0) is the top row: stored bytes 4, 3, 4 are blue, green, red, which gives (4, 3, 4); the
  // bottom row's 4, 1, 2 give (2, 1, 4).
  EXPECT_EQ((Rgba{4, 3, 4, 255}), (Rgba{picture.At(4, 0)[0], picture.At(4, 0)[1],
                                        picture.At(4, 0)[2], picture.At(4, 0)[3]}));
  EXPECT_EQ((Rgba{2, 1, 4, 255}), (Rgba{picture.At(4, 1)[0], picture.At(4, 1)[1],
                                        picture.At(4, 1)[2], picture.At(4, 1)[3]}));
}

struct RefusalCase {
  std::string name;
  BitmapFields fields;
  std::string reason; // a part of the description after kUnreadablePictureText
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<RefusalCase> RefusalCases() {
  // Each case starts from this good file and changes only what its name says.
  const BitmapFields good{.width = 2, .height = 1, .bits = 24, .rows = {{1, 2, 3, 4, 5, 6}}};
  std::vector<RefusalCase> cases;
  BitmapFields fields = good;
  // A file of 20 bytes ends inside the info header.
  fields.cutTo = 20;
  cases.push_back({"HeaderCutShort", fields, "cut short"});
  fields = good;
  // 57 bytes keep only 3 of the row's 8 stored bytes.
  fields.cutTo = 14 + 40 + 3;
  cases.push_back({"RowsCutShort", fields, "cut short"});
  fields = good;
  fields.headerSize = 64;
  // 64 is not among the header sizes listed on the headerSize field.
  cases.push_back({"UnknownHeader", fields, "header of 64 bytes"});
  fields = good;
  // RLE8 goes with 8 bits and RLE4 with 4 bits; both must give the same reason.
  fields.compression = 1;
  fields.bits = 8;
  cases.push_back({"RunLengthEncoded8", fields, "run-length compressed (RLE)"});
  fields.compression = 2;
  fields.bits = 4;
  cases.push_back({"RunLengthEncoded4", fields, "run-length compressed (RLE)"});
  fields = good;
  fields.compression = 5;
  cases.push_back({"EmbeddedPng", fields, "JPEG or PNG picture inside"});
  fields = good;
  fields.compression = 9;
  cases.push_back({"UnknownCompression", fields, "compression 9"});
  fields = good;
  fields.bits = 7;
  cases.push_back({"SevenBitsPerPixel", fields, "7 bits per pixel"});
  fields = good;
  fields.compression = 3;
  fields.masks = {kR8, kG8, kB8};
  cases.push_back({"BitfieldsAt24Bits", fields, "bit fields at 24 bits"});
  // The red mask 0x00FF00FF has a gap of 8 bits between its two parts.
  fields = {.width = 1,
            .height = 1,
            .bits = 32,
            .compression = 3,
            .masks = {0x00FF00FF, kG8, 0},
            .rows = {{0, 0, 0, 0}}};
  cases.push_back({"SplitBitfield", fields, "not runs of adjacent bits"});
  // Only 2 colours are given, so entry 2 in the row is past the palette's end.
  fields = {.width = 2,
            .height = 1,
            .bits = 8,
            .coloursUsed = 2,
            .palette = Palette(4, 2),
            .rows = {{1, 2}}};
  cases.push_back({"ColourBeyondPalette", fields, "colour number 2, beyond its palette of 2"});
  fields = {.width = 1,
            .height = 1,
            .bits = 8,
            .coloursUsed = 300,
            .palette = Palette(4, 300),
            .rows = {{0}}};
  cases.push_back({"PaletteOfMoreThan256", fields, "palette has 300 colours"});
  fields = good;
  fields.width = 0;
  cases.push_back({"NoColumns", fields, "each side must be 1 to"});
  fields = good;
  // 32768 × 32768 is 1073741824 pixels, above the 67108864 in the reason, while the rows stay 6
  // bytes.
  fields.width = 32768;
  fields.height = 32768; // the rows are not there: the size is refused first
  cases.push_back({"MorePixelsThanAllowed", fields, "more than the 67108864 pixels"});
  fields = good;
  // The lowest int32 height has no positive counterpart in int32 and must be refused by the side
  // rule.
  fields.height = -2147483647 - 1;
  cases.push_back({"LowestHeight", fields, "each side must be 1 to"});
  return cases;
}

class BitmapRefusal : public testing::TestWithParam<RefusalCase> {};

// Only ErrorInfo is caught: a decode that returns fails through FAIL, and any other exception
// fails the test as well.
TEST_P(BitmapRefusal, SaysWhy) {
  const RefusalCase& c = GetParam();
  try {
    (void)DecodeBitmapFile(BuildBitmap(c.fields));
    FAIL() << "decoded";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), errors::kUnreadablePicture);
    EXPECT_EQ(error.Source(), kProgramTitle);
    // The description must start with the shared text and then contain the case's reason
    // somewhere.
    EXPECT_TRUE(error.Description().starts_with(kUnreadablePictureText)) << error.Description();
    EXPECT_NE(error.Description().find(c.reason), std::string::npos) << error.Description();
  }
}

INSTANTIATE_TEST_SUITE_P(Malformed, BitmapRefusal, testing::ValuesIn(RefusalCases()),
                         [](const auto& testParam) { return testParam.param.name; });

// Only the first two bytes are looked at: "BM" passes, while a single "B" or the two bytes swapped
// do not.
TEST(BitmapDecoding, TellsABitmapByItsFirstBytes) {
  EXPECT_TRUE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'B'}, std::byte{'M'}}));
  EXPECT_FALSE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'B'}}));
  EXPECT_FALSE(LooksLikeBitmapFile(std::vector<std::byte>{std::byte{'M'}, std::byte{'B'}}));
}

} // namespace
} // namespace tamblor

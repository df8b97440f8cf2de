/*
 * Checks DecodePng in two ways. Files built by EncodeTestPng in each colour type, bit depth,
 * transparency form and interlacing must decode, at their stored size, to the listed 8-bit RGBA
 * bytes. Cut, damaged or oversized files must raise an ErrorInfo whose number is the
 * unreadable-picture error and whose source is the program title. Its description must open with
 * the standard text and hold a reason given by the case. Each case's name is used both to print
 * the parameter and as the test's suffix, so a failure names the colour form.
 */
#include "picture/PngReader.h"
#include "errors/ErrorNumbers.h"
#include "errors/ProgramTitle.h"

#include "bitmap/RgbaPicture.h"
#include "errors/ErrorInfo.h"
#include "picture/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::EncodeTestPng;
using test::PngFields;
using Row = std::vector<std::uint8_t>;

// One decoding case: the fields EncodeTestPng writes and the bytes DecodePng must give, four per
// pixel in red, green, blue, alpha order.
struct PngCase {
  std::string name;
  PngFields fields;
  std::vector<std::uint8_t> rgba; // every pixel, top row first
};

// Lets gtest print a case by its name rather than dumping its bytes.
void PrintTo(const PngCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr png_color kRed{255, 0, 0};
constexpr png_color kGreen{0, 255, 0};
constexpr png_color kBlue{0, 0, 255};
// Short names for libpng's colour types, so each case fits on a few lines.
constexpr int kGrey = PNG_COLOR_TYPE_GRAY;
constexpr int kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;
constexpr int kPalette = PNG_COLOR_TYPE_PALETTE;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;
constexpr int kRgba = PNG_COLOR_TYPE_RGB_ALPHA;

// Low bit depths pack pixels from the high bits down and are scaled to 0..255, 16-bit samples keep
// only their high byte, and a tRNS value makes matching pixels alpha 0 while all others get 255.
std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  cases.push_back({"Grey8",
                   {.width = 3, .height = 1, .colourType = kGrey, .rows = {{10, 20, 30}}},
                   {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}});
  // Bits 1, 0, 1 give white, black, white; the five low bits are row padding.
  cases.push_back(
      {"Grey1",
       {.width = 3, .height = 1, .bitDepth = 1, .colourType = kGrey, .rows = {{0b10100000}}},
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
  // Values 0 to 3 are scaled by 85, giving 0, 85, 170 and 255.
  cases.push_back(
      {"Grey2",
       {.width = 4, .height = 1, .bitDepth = 2, .colourType = kGrey, .rows = {{0b00011011}}},
       {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}});
  // Each nibble is one pixel scaled by 17: 0x0F gives 0 then 255, and 0x80 gives 136 then 0.
  cases.push_back(
      {"Grey4",
       {.width = 2, .height = 2, .bitDepth = 4, .colourType = kGrey, .rows = {{0x0F}, {0x80}}},
       {0, 0, 0, 255, 255, 255, 255, 255, 136, 136, 136, 255, 0, 0, 0, 255}});
  cases.push_back({"Grey16GivesTheHighByte",
                   {.width = 2,
                    .height = 1,
                    .bitDepth = 16,
                    .colourType = kGrey,
                    .rows = {{0x12, 0xFF, 0xAB, 0x01}}},
                   {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}});
  // Grey 20 equals the tRNS value and gets alpha 0; 21 does not match, so it stays opaque.
  cases.push_back({"GreyWithTransparentValue",
                   {.width = 2,
                    .height = 1,
                    .colourType = kGrey,
                    .transparent = png_color_16{0, 0, 0, 0, 20},
                    .rows = {{20, 21}}},
                   {20, 20, 20, 0, 21, 21, 21, 255}});
  cases.push_back({"GreyAlpha8",
                   {.width = 2, .height = 1, .colourType = kGreyAlpha, .rows = {{10, 0, 20, 128}}},
                   {10, 10, 10, 0, 20, 20, 20, 128}});
  cases.push_back({"GreyAlpha16",
                   {.width = 1,
                    .height = 1,
                    .bitDepth = 16,
                    .colourType = kGreyAlpha,
                    .rows = {{0x12, 0x34, 0x7F, 0xFF}}},
                   {0x12, 0x12, 0x12, 0x7F}});
  // Indices 2, 1, 0 pick blue, green, red from the palette.
  cases.push_back({"Palette8",
                   {.width = 3,
                    .height = 1,
                    .colourType = kPalette,
                    .palette = {kRed, kGreen, kBlue},
                    .rows = {{2, 1, 0}}},
                   {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255}});
  // The nibbles give indices 0, 1, 2, and the last nibble is padding. tRNS covers only the first
  // two entries, so index 2 gets alpha 255.
  cases.push_back({"Palette4WithTransparency",
                   {.width = 3,
                    .height = 1,
                    .bitDepth = 4,
                    .colourType = kPalette,
                    .palette = {kRed, kGreen, kBlue},
                    .paletteAlpha = {0, 128},
                    .rows = {{0x01, 0x20}}},
                   {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}});
  // Two-bit indices 2, 1, 0, followed by two padding bits.
  cases.push_back({"Palette2",
                   {.width = 3,
                    .height = 1,
                    .bitDepth = 2,
                    .colourType = kPalette,
                    .palette = {kRed, kGreen, kBlue},
                    .rows = {{0b10010000}}},
                   {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255}});
  cases.push_back({"Palette1",
                   {.width = 2,
                    .height = 1,
                    .bitDepth = 1,
                    .colourType = kPalette,
                    .palette = {kRed, kBlue},
                    .rows = {{0b01000000}}},
                   {255, 0, 0, 255, 0, 0, 255, 255}});
  // A gamma of 1.0 must leave the samples as stored.
  cases.push_back(
      {"Rgb8WithAGammaThatChangesNothing",
       {.width = 1, .height = 1, .colourType = kRgb, .gamma = 1.0, .rows = {{10, 20, 30}}},
       {10, 20, 30, 255}});
  // Only the exact triple 10, 20, 30 is transparent; the pixel with blue 31 stays opaque.
  cases.push_back({"RgbWithTransparentColour",
                   {.width = 2,
                    .height = 1,
                    .colourType = kRgb,
                    .transparent = png_color_16{0, 10, 20, 30, 0},
                    .rows = {{10, 20, 30, 10, 20, 31}}},
                   {10, 20, 30, 0, 10, 20, 31, 255}});
  cases.push_back({"Rgb16GivesTheHighBytes",
                   {.width = 1,
                    .height = 1,
                    .bitDepth = 16,
                    .colourType = kRgb,
                    .rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}},
                   {0x12, 0x56, 0x9A, 255}});
  cases.push_back(
      {"Rgba8",
       {.width = 2, .height = 1, .colourType = kRgba, .rows = {{1, 2, 3, 0, 4, 5, 6, 255}}},
       {1, 2, 3, 0, 4, 5, 6, 255}});
  // Only the high byte of each two-byte sample survives: 1, 2, 3 and 0x80.
  cases.push_back({"Rgba16",
                   {.width = 1,
                    .height = 1,
                    .bitDepth = 16,
                    .colourType = kRgba,
                    .rows = {{1, 0xFF, 2, 0xFF, 3, 0xFF, 0x80, 0x00}}},
                   {1, 2, 3, 0x80}});
  // Every pass of the interlacing has pixels: 9 × 9, each pixel its own.
  PngCase interlaced{
      "InterlacedRgba", {.width = 9, .height = 9, .colourType = kRgba, .interlaced = true}, {}};
  // Pixel (x, y) holds x, y, x·y and x+100, so a pixel from any interlace pass put in the wrong
  // place shows. The expected RGBA bytes are the rows themselves.
  for (std::uint8_t y = 0; y < 9; ++y) {
    Row row;
    for (std::uint8_t x = 0; x < 9; ++x) {
      row.insert(row.end(),
                 {x, y, static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + 100)});
    }
    interlaced.fields.rows.push_back(row);
    interlaced.rgba.insert(interlaced.rgba.end(), row.begin(), row.end());
  }
  cases.push_back(interlaced);
  // Two bytes hold five 2-bit pixels. Row 0 is 0, 1, 2, 3, 0, row 1 is all 3s and row 2 is all 1s,
  // which gives the 15 greys listed below.
  PngCase interlacedGrey{
      "InterlacedGrey2",
      {.width = 5,
       .height = 3,
       .bitDepth = 2,
       .colourType = kGrey,
       .interlaced = true,
       .rows = {{0b00011011, 0b00000000}, {0b11111111, 0b11000000}, {0b01010101, 0b01000000}}},
      {}};
  for (const int v : {0, 85, 170, 255, 0, 255, 255, 255, 255, 255, 85, 85, 85, 85, 85}) {
    const auto grey = static_cast<std::uint8_t>(v);
    interlacedGrey.rgba.insert(interlacedGrey.rgba.end(), {grey, grey, grey, 255});
  }
  cases.push_back(interlacedGrey);
  return cases;
}

class PngDecoding : public testing::TestWithParam<PngCase> {};

// Decodes the encoded bytes, then compares the width, the height and every RGBA byte at once.
TEST_P(PngDecoding, GivesTheStoredValues) {
  const PngCase& c = GetParam();
  const RgbaPicture picture = DecodePng(EncodeTestPng(c.fields));
  EXPECT_EQ(picture.width, static_cast<std::int32_t>(c.fields.width));
  EXPECT_EQ(picture.height, static_cast<std::int32_t>(c.fields.height));
  EXPECT_EQ(picture.rgba, c.rgba);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngDecoding, testing::ValuesIn(PngCases()),
                         [](const auto& testParam) { return testParam.param.name; });

// A file DecodePng must refuse, and a fragment that its error description must contain.
struct MalformedCase {
  std::string name;
  std::vector<std::byte> bytes;
  std::string reason; // a part of the description
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

// A row that does not compress: the file holds its data chunks as soon as
// it is written.
Row Noise(std::size_t length) {
  // Seeded by the length, so every run produces the same bytes.
  std::mt19937 random(static_cast<std::mt19937::result_type>(length));
  Row row(length);
  for (std::uint8_t& byte : row) {
    byte = static_cast<std::uint8_t>(random());
  }
  return row;
}

std::vector<MalformedCase> MalformedCases() {
  // A valid 16 by 16 RGB file from which the damaged cases are made.
  const PngFields fields{
      .width = 16, .height = 16, .colourType = kRgb, .rows = std::vector<Row>(16, Row(48, 7))};
  const std::vector<std::byte> good = EncodeTestPng(fields);
  std::vector<MalformedCase> cases;
  auto cut = good;
  // Dropping 20 bytes removes the 12-byte IEND chunk and eight more bytes before it.
  cut.resize(good.size() - 20); // within the data or its end
  cases.push_back({"CutShortInItsData", cut, "the PNG file is cut short"});
  // Keeps the 8-byte signature and the four length bytes of the header chunk.
  cut.resize(12);
  cases.push_back({"CutShortAfterTheSignature", cut, "the PNG file is cut short"});
  auto damaged = good;
  // Offset 29 is past the 8-byte signature, the chunk's length and type, and its 13 data bytes, so
  // it is the first byte of its CRC.
  damaged[8 + 8 + 13] ^= std::byte{1}; // the header chunk's checksum
  cases.push_back({"BadHeaderChecksum", damaged, "CRC"});
  auto notPng = good;
  // Replaces the second byte of the signature.
  notPng[1] = std::byte{'X'};
  cases.push_back({"NotASignature", notPng, "PNG"});
  // Only the header and the first rows: the size is refused before they
  // are read.
  cases.push_back(
      {"WiderThanABitmapMayBe",
       EncodeTestPng({.width = 40000, .height = 2, .colourType = kGrey, .rows = {Noise(40000)}}),
       "each side must be 1 to 32768"});
  // 8192 × 8193 = 67117056 pixels, which is 8192 over 67108864, while each side stays within
  // 32768. Only two rows are written.
  cases.push_back({"MorePixelsThanAllowed",
                   EncodeTestPng({.width = 8192,
                                  .height = 8193,
                                  .colourType = kGrey,
                                  .rows = {Noise(8192), Noise(8192)}}),
                   "more than the 67108864 pixels"});
  return cases;
}

class PngRefusal : public testing::TestWithParam<MalformedCase> {};

// FAIL() ends the test if decoding returns. Otherwise the error's number, its source, its standard
// opening and the case's reason are all checked.
TEST_P(PngRefusal, SaysWhy) {
  const MalformedCase& c = GetParam();
  try {
    (void)DecodePng(c.bytes);
    FAIL() << "decoded";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), errors::kUnreadablePicture);
    EXPECT_EQ(error.Source(), kProgramTitle);
    EXPECT_TRUE(error.Description().starts_with(kUnreadablePictureText)) << error.Description();
    EXPECT_NE(error.Description().find(c.reason), std::string::npos) << error.Description();
  }
}

INSTANTIATE_TEST_SUITE_P(Malformed, PngRefusal, testing::ValuesIn(MalformedCases()),
                         [](const auto& testParam) { return testParam.param.name; });

} // namespace
} // namespace tamblor

/*
 * Checks RenderPreview, which draws each of a sprite file's first 81 records into its cell of a
 * 586 × 586 RGB sheet over grid lines and a checkerboard, optionally scaled and with mask-flagged
 * pixels tinted toward green. It also checks the helpers WidenRow, Expand5 and WordColour. Most
 * tests build the expected image as a map of drawn pixels, and ExpectSheet compares every other
 * pixel with the empty-sheet background. The conversion test ties the preview to
 * GenerateSpriteFile: a random sheet and mask are converted, and each cell must show what the
 * sheet had there.
 */
#include "sheet/SpritePreview.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/RowEncoding.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

namespace tamblor {
namespace {

using Point = std::pair<std::int32_t, std::int32_t>; // sheet x, y from the top-left
using Drawn = std::map<Point, Rgb>;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// With the mask shown, a flagged pixel has its red and blue halved and its green averaged with
// 255, so black becomes (0, 127, 0).
constexpr Rgb kBlackTinted{0, 127, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};

// The sheet position of pixel (x, y) of cell i.
Point InCell(int i, std::int32_t x, std::int32_t y) {
  // Nine cells a row, each 64 pixels after a one-pixel line, give a pitch of 65. For example,
  // pixel (0, 0) of cell 10 is at (66, 66).
  return {1 + 65 * (i % 9) + x, 1 + 65 * (i / 9) + y};
}

// What an empty sheet shows at (x, y): a line or the checkerboard.
Rgb Background(std::int32_t x, std::int32_t y) {
  // Grid lines lie on every multiple of 65, which includes both sheet edges, 0 and 585.
  if (x % 65 == 0 || y % 65 == 0) {
    return kPreviewLine;
  }
  const std::int32_t cellX = x % 65 - 1;
  const std::int32_t cellY = y % 65 - 1;
  // The checkerboard squares are 8 pixels, counted from each cell's first pixel. For example,
  // cellX 8 with cellY 0 gives (1 + 0) % 2 = 1, a dark square.
  return (cellX / 8 + cellY / 8) % 2 == 0 ? kCheckerLight : kCheckerDark;
}

// Compares every pixel of image (scale 1) with drawn, the background elsewhere.
void ExpectSheet(const RgbImage& image, const Drawn& drawn) {
  // 586 is nine pitches of 65 plus the closing line.
  ASSERT_EQ(image.width, 586);
  ASSERT_EQ(image.height, 586);
  ASSERT_EQ(image.pixels.size(), 586U * 586U * 3U);
  int mismatches = 0;
  for (std::int32_t y = 0; y < 586; ++y) {
    for (std::int32_t x = 0; x < 586; ++x) {
      const auto it = drawn.find({x, y});
      const Rgb expected = it != drawn.end() ? it->second : Background(x, y);
      // Only the first ten mismatches are printed, but all are counted, so the final check fails
      // on any of them.
      if (image.At(x, y) != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int{image.At(x, y)[0]} << " "
                      << int{image.At(x, y)[1]} << " " << int{image.At(x, y)[2]};
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The worked example's six pixels in cell i, the flagged ones as given.
Drawn WorkedExamplePixels(int i, Rgb flaggedBlack) {
  // The pixels sit on rows 62 and 63, columns 30 to 33. Only the two black pixels on row 63 carry
  // the flag, so only they change when the mask is shown.
  return {{InCell(i, 30, 62), kWhite},       {InCell(i, 31, 62), kBlack},
          {InCell(i, 32, 62), kBlack},       {InCell(i, 33, 62), kWhite},
          {InCell(i, 31, 63), flaggedBlack}, {InCell(i, 32, 63), flaggedBlack}};
}

TEST(SpritePreviewTest, WorkedExamplePixelByPixel) {
  const SpriteFile spriteFile = test::WorkedExampleFile();
  ExpectSheet(RenderPreview(spriteFile), WorkedExamplePixels(0, kBlack));
  // With the mask shown, just the two flagged pixels turn from black to the tint.
  ExpectSheet(RenderPreview(spriteFile, {.scale = 1, .showMask = true}),
              WorkedExamplePixels(0, kBlackTinted));
}

TEST(SpritePreviewTest, ScaleRepeatsEveryPixel) {
  const SpriteFile spriteFile = test::WorkedExampleFile();
  const RgbImage small = RenderPreview(spriteFile);
  const RgbImage large = RenderPreview(spriteFile, {.scale = 3, .showMask = false});
  ASSERT_EQ(large.width, 3 * 586);
  ASSERT_EQ(large.height, 3 * 586);
  ASSERT_EQ(large.pixels.size(), 9U * 586U * 586U * 3U);
  for (std::int32_t y = 0; y < large.height; ++y) {
    for (std::int32_t x = 0; x < large.width; ++x) {
      // Each scaled pixel repeats the unscaled one at (x / 3, y / 3); for example, (5, 7) repeats
      // (1, 2).
      ASSERT_EQ(large.At(x, y), small.At(x / 3, y / 3)) << x << ", " << y;
    }
  }
}

// Only the first 3 × width × scale bytes of the row are written.
TEST(SpritePreviewTest, WidenRowRepeatsEachPixelOfOneRow) {
  // Two rows of two pixels: row 0 holds bytes 1 to 6 and row 1 holds bytes 7 to 12.
  const RgbImage image{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  struct Case {
    std::int32_t y;
    int scale;
    std::vector<std::uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {0, 1, {1, 2, 3, 4, 5, 6}},
      {1, 1, {7, 8, 9, 10, 11, 12}},
      {1, 2, {7, 8, 9, 7, 8, 9, 10, 11, 12, 10, 11, 12}},
      {0, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.y << " at scale " << c.scale);
    // The four 0xAA bytes past the expected length catch any write beyond the widened row.
    std::vector<std::uint8_t> row(c.expected.size() + 4, 0xAA);
    WidenRow(image, c.y, c.scale, row);
    std::vector<std::uint8_t> expected = c.expected;
    expected.insert(expected.end(), 4, 0xAA);
    EXPECT_EQ(row, expected);
  }
}

TEST(SpritePreviewTest, TallSpriteShowsItsBottomLinesWithAMarker) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  spriteFile.sprites[0] = test::EmptyRecord();
  // Cell 40 is the centre of the sheet; sprite 0 is emptied so that only this cell draws.
  SpriteRecord& tall = spriteFile.sprites[40] = test::WorkedExampleRecord();
  tall.height = 768;
  tall.top = 766;
  tall.bottom = 768;
  test::CompleteTable(spriteFile);

  Drawn drawn = WorkedExamplePixels(40, kBlack);
  for (std::int32_t y = 0; y < kTallMarkerSize; ++y) {
    // The marker is a triangle in the cell's top-right corner. Row y runs from x = 64 -
    // kTallMarkerSize + y to 63, so row 0 is kTallMarkerSize wide and each row below is one
    // narrower.
    for (std::int32_t x = 64 - kTallMarkerSize + y; x < 64; ++x) {
      drawn[InCell(40, x, y)] = kTallMarker;
    }
  }
  ExpectSheet(RenderPreview(spriteFile), drawn);
}

TEST(SpritePreviewTest, TransparentWordShowsTheCheckerboardAndNothingLeavesTheCell) {
  SpriteRecord sprite = test::EmptyRecord();
  sprite.left = 0;
  sprite.right = 64;
  sprite.top = 0;
  sprite.bottom = 4;
  // As the expected pixels show, a row's start counts bytes, two per word. So -4 puts row 1's
  // words at columns -2, -1 and 0, and only its blue lands; 124 puts row 2's at 62, 63 and 64, and
  // its blue falls past the cell.
  sprite.rows = {
      SpriteRow{0, 4, {0x7C1F, 0x001F}},           // transparent, then blue
      SpriteRow{-4, 6, {0x7C00, 0x7C00, 0x001F}},  // two words left of the cell
      SpriteRow{124, 6, {0x7C00, 0x7C00, 0x001F}}, // one word right of it
      SpriteRow{0, 2, {0xFC1F}},                   // the flag makes magenta a colour
  };
  SpriteRecord below = sprite; // lines 64 to 67 of a 64-line sprite: outside the cell
  below.top = 64;
  below.bottom = 68;
  SpriteFile spriteFile;
  spriteFile.sprites = {sprite, below};
  test::CompleteTable(spriteFile);

  const Drawn drawn = {{InCell(0, 1, 0), kBlue},
                       {InCell(0, 0, 1), kBlue},
                       {InCell(0, 62, 2), kRed},
                       {InCell(0, 63, 2), kRed},
                       {InCell(0, 0, 3), {255, 0, 255}}};
  ExpectSheet(RenderPreview(spriteFile), drawn); // cells 1 to 80 show the checkerboard
}

TEST(SpritePreviewTest, SpritesPastTheEightyFirstAreNotDrawn) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  // An 82nd record has no cell, so the sheet must look exactly as with 81.
  spriteFile.sprites.push_back(test::WorkedExampleRecord());
  test::CompleteTable(spriteFile);
  ExpectSheet(RenderPreview(spriteFile), WorkedExamplePixels(0, kBlack));
}

// From sheet to preview: every pixel of every cell shows what the sheet has
// there, as the game would: its colour in 5 bits a channel, or the
// checkerboard where the conversion made it transparent.
TEST(SpritePreviewTest, ConvertedSheetShowsEachUnitWhereTheSheetHasIt) {
  test::TempFolder folder;
  // Seed 5, with a mask.
  const test::RandomSheet random = test::MakeRandomSheet(5, true);
  const std::string unitsPath = folder.File("units.bmp");
  const std::string maskPath = folder.File("units_mask.bmp");
  test::WriteBitmap(unitsPath, random.sheet.Pixels());
  test::WriteBitmap(maskPath, *random.mask);
  const SpriteFile spriteFile = GenerateSpriteFile(unitsPath, maskPath, random.options);

  Drawn drawn;
  for (int i = 0; i < kSpriteCount; ++i) {
    const auto [keyX, keyY] = InCell(i, 0, 0);
    const Rgb24 key = random.sheet.Pixels().At(keyX, keyY);
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        const Point at = InCell(i, x, y);
        const Rgb24 pixel = random.sheet.Pixels().At(at.first, at.second);
        // A pixel is flagged where its mask pixel packs to a non-zero 5-bit word.
        const bool flagged = PackRgb555(random.mask->At(at.first, at.second)) != 0;
        const auto word = static_cast<PixelWord>(
            (pixel == key ? kTransparentWord : PackRgb555(pixel)) | (flagged ? 0x8000 : 0));
        if (word != kTransparentWord) {
          const Rgb colour = WordColour(word);
          // For example, flagged white (255, 255, 255) shows as (127, 255, 127).
          drawn[at] = flagged ? Rgb{static_cast<std::uint8_t>(colour[0] / 2),
                                    static_cast<std::uint8_t>((colour[1] + 255) / 2),
                                    static_cast<std::uint8_t>(colour[2] / 2)}
                              : colour;
        }
      }
    }
    // Cells whose health bar the random options hide are expected to carry the corner marker,
    // drawn over the sprite's own pixels.
    if (random.options.hideHealthBar[static_cast<std::size_t>(i)]) {
      for (std::int32_t y = 0; y < kTallMarkerSize; ++y) {
        for (std::int32_t x = 64 - kTallMarkerSize + y; x < 64; ++x) {
          drawn[InCell(i, x, y)] = kTallMarker;
        }
      }
    }
  }
  ExpectSheet(RenderPreview(spriteFile, {.scale = 1, .showMask = true}), drawn);
}

TEST(SpritePreviewTest, ExpandsFiveBitChannels) {
  // The cases fit rounding five × 255 / 31. For example, 4 gives 32.9, so 33, and 30 gives 246.8,
  // so 247.
  const std::pair<unsigned, std::uint8_t> cases[] = {{0, 0},    {1, 8},    {4, 33},
                                                     {16, 132}, {30, 247}, {31, 255}};
  for (const auto& [five, eight] : cases) {
    EXPECT_EQ(Expand5(five), eight) << five;
  }
  // Red sits in bits 10 to 14 and green in bits 5 to 9; bit 15 is the flag.
  EXPECT_EQ(WordColour(0x7C00), (Rgb{255, 0, 0}));
  EXPECT_EQ(WordColour(0x03E0), (Rgb{0, 255, 0}));
  EXPECT_EQ(WordColour(0x8421), (Rgb{8, 8, 8})); // the flag plays no part
}

TEST(SpritePreviewTest, RefusesAScaleOutOfRange) {
  // Only scales 1 to kMaxPreviewScale are accepted; zero, a negative scale and one past the top
  // all throw.
  for (const int scale : {0, -1, kMaxPreviewScale + 1}) {
    EXPECT_THROW(
        (void)RenderPreview(test::WorkedExampleFile(), {.scale = scale, .showMask = false}),
        std::invalid_argument)
        << scale;
  }
}

} // namespace
} // namespace tamblor

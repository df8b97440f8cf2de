/*
 * Checks that unpacking a sprite file into a 586 × 586 sheet bitmap, an optional mask bitmap and
 * conversion options can be fed back to GenerateSpriteFile. The UnpackTest fixture writes the
 * unpacked bitmaps into a temporary folder and regenerates from them, so each test compares either
 * the serialized bytes or the rendered previews. Hand-made sprites come from small helpers; each
 * edit to a file goes through WithSprite, which completes the table again. Parameterized suites
 * cover files that only match by picture, and files that must be refused with exactly one problem
 * naming the sprite and its cell.
 */
#include "sheet/UnpackSpriteFile.h"
#include "bitmap/BitmapWriter.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/RowEncoding.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"
#include "spritefile/SpriteSizes.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::kBlack;
using test::kGrey;
using test::kWhite;

// A row of words starting pixels pixels from the sprite's left edge.
SpriteRow Row(std::int32_t pixels, std::vector<PixelWord> words) {
  // Offsets and lengths are twice the pixel and word counts: Row(3, three words) gives offset 6
  // and length 6.
  const auto length = static_cast<std::int32_t>(2 * words.size());
  return {2 * pixels, length, std::move(words)};
}

// A sprite whose rows start at line top; bounds as loose as a hand-made
// file may have them.
SpriteRecord Sprite(std::int32_t top, std::vector<SpriteRow> rows, std::int32_t height = 64) {
  SpriteRecord sprite;
  sprite.width = 64;
  sprite.height = height;
  sprite.left = 0;
  sprite.right = 64;
  sprite.top = top;
  // bottom is one past the last row's line, so top 5 with two rows gives bottom 7.
  sprite.bottom = top + static_cast<std::int32_t>(rows.size());
  sprite.rows = std::move(rows);
  // dataSize is derived from the rows with RowDataSize rather than set by hand.
  sprite.dataSize = RowDataSize(sprite.rows);
  return sprite;
}

// 81 empty sprites, the table complete.
SpriteFile EmptyFile() {
  SpriteFile spriteFile;
  // kSpriteCount copies of the empty record; the table is completed only after all of them are in
  // place.
  spriteFile.sprites.assign(kSpriteCount, test::EmptyRecord());
  test::CompleteTable(spriteFile);
  return spriteFile;
}

SpriteFile WithSprite(SpriteFile spriteFile, int index, SpriteRecord sprite) {
  // at() throws for an index outside the file's sprites rather than writing past them; the table
  // is completed again because the record was replaced.
  spriteFile.sprites.at(static_cast<std::size_t>(index)) = std::move(sprite);
  test::CompleteTable(spriteFile);
  return spriteFile;
}

// Sheet pixel (x, y) from the top-left of a 586 × 586 grid.
Rgb24 SheetAt(const PixelGrid& grid, std::int32_t x, std::int32_t y) {
  return grid.At(585 - y, x);
}

// Pixel (x, y) of cell i, counted from the cell's top-left.
Rgb24 CellAt(const PixelGrid& grid, int i, std::int32_t x, std::int32_t y) {
  // Each cell is 64 pixels after a one-pixel grey line, so the stride is 65: cell 10 is row 1,
  // column 1, and its (3, 5) is sheet (69, 71).
  return SheetAt(grid, 1 + 65 * (i % 9) + x, 1 + 65 * (i / 9) + y);
}

// Converts what unpacking gave, through bitmap files, as convert would.
class UnpackTest : public ::testing::Test {
protected:
  SpriteFile Rebuild(const UnpackedSheet& unpacked) {
    // The sheet is always written to units.bmp; the mask path stays empty when unpacking gave no
    // mask, as the blank-sheet test also passes "".
    test::WriteBytes(unitsPath_, SerializeBitmap(unpacked.sheet));
    std::string maskPath;
    if (unpacked.mask) {
      maskPath = folder_.File("units_mask.bmp");
      test::WriteBytes(maskPath, SerializeBitmap(*unpacked.mask));
    }
    return GenerateSpriteFile(unitsPath_, maskPath, unpacked.options);
  }

  UnpackedSheet Unpacked(const SpriteFile& spriteFile) {
    UnpackResult result = UnpackSpriteFile(spriteFile);
    // Each problem becomes its own non-fatal failure, so a refused file shows every reason at
    // once.
    for (const UnpackProblem& problem : result.problems) {
      ADD_FAILURE() << problem.text;
    }
    EXPECT_TRUE(result.unpacked);
    return std::move(*result.unpacked);
  }

  // The preview of the rebuilt file, with and without the mask's tint, is
  // the original's.
  void ExpectSamePicture(const SpriteFile& original) {
    const SpriteFile rebuilt = Rebuild(Unpacked(original));
    for (const bool showMask : {false, true}) {
      SCOPED_TRACE(showMask ? "mask shown" : "mask not shown");
      // Both files are drawn at scale 1 with the same options, so any difference is a pixel in the
      // picture itself.
      const RgbImage expected = RenderPreview(original, {.scale = 1, .showMask = showMask});
      const RgbImage actual = RenderPreview(rebuilt, {.scale = 1, .showMask = showMask});
      int mismatches = 0;
      for (std::int32_t y = 0; y < kPreviewSide; ++y) {
        for (std::int32_t x = 0; x < kPreviewSide; ++x) {
          // mismatches is only counted for differing pixels, and only the first five are reported;
          // the total is checked below.
          if (actual.At(x, y) != expected.At(x, y) && ++mismatches <= 5) {
            ADD_FAILURE() << "preview differs at x " << x << ", y " << y;
          }
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }

  // folder_ is declared before unitsPath_, so it is constructed first and File can be called from
  // unitsPath_'s initializer.
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
};

// Why magenta can fill every cell: no drawn word has exactly its colour but
// 0xFC1F, and every word's colour packs back to the word less its flag.
TEST(UnpackKeyColourTest, OnlyTheTransparentWordWidensToMagenta) {
  // All 65536 words are tried, flagged ones included.
  for (unsigned w = 0; w <= 0xFFFF; ++w) {
    const auto word = static_cast<PixelWord>(w);
    const Rgb colour = WordColour(word);
    const Rgb24 pixel{.blue = colour[2], .green = colour[1], .red = colour[0]};
    // Only 0x7C1F and 0xFC1F widen to magenta: the flag bit is ignored when choosing the colour.
    ASSERT_EQ(pixel == kMagenta, (word & 0x7FFF) == kTransparentWord) << std::hex << w;
    // Packing the widened colour loses only the flag bit, so every unflagged word round-trips.
    ASSERT_EQ(PackRgb555(pixel), word & 0x7FFF) << std::hex << w;
  }
  EXPECT_EQ(kUnpackKeyColour, kMagenta);
}

TEST_F(UnpackTest, PlacesWordsWhereThePreviewDoesWithTheirMaskAndGreyLines) {
  SpriteFile spriteFile = EmptyFile();
  spriteFile =
      WithSprite(std::move(spriteFile), 10,
                 Sprite(5, {Row(3, {0x7FFF, kTransparentWord, 0x801F}), Row(63, {0x0421})}));
  // A tall sprite shows its bottom 64 lines: its line 704 is the cell's top line.
  spriteFile = WithSprite(std::move(spriteFile), 80, Sprite(704, {Row(1, {0x03E0})}, 768));
  const UnpackedSheet unpacked = Unpacked(spriteFile);
  ASSERT_EQ(unpacked.sheet.Height(), 586);
  ASSERT_EQ(unpacked.sheet.Width(), 586);
  ASSERT_TRUE(unpacked.mask);
  // Cell 10 is row 1, column 1 of the 9 × 9 grid.
  EXPECT_EQ(CellAt(unpacked.sheet, 10, 3, 5), kWhite);
  EXPECT_EQ(CellAt(unpacked.sheet, 10, 4, 5), kMagenta); // the transparent word
  EXPECT_EQ(CellAt(unpacked.sheet, 10, 5, 5), (Rgb24{.blue = 255, .green = 0, .red = 0}));
  // 0x0421 is 1 in each five-bit field, which widens to 8 per byte.
  EXPECT_EQ(CellAt(unpacked.sheet, 10, 63, 6), (Rgb24{.blue = 8, .green = 8, .red = 8}));
  EXPECT_EQ(CellAt(unpacked.sheet, 80, 1, 0), (Rgb24{.blue = 0, .green = 255, .red = 0}));
  // Only 0x801F carries the flag, so its pixel alone is white in the mask.
  EXPECT_EQ(CellAt(*unpacked.mask, 10, 5, 5), kWhite);
  int drawn = 0;
  int marked = 0;
  for (std::int32_t y = 0; y < 586; ++y) {
    for (std::int32_t x = 0; x < 586; ++x) {
      // Lines fall on every multiple of 65, from 0 to 585, in both directions.
      const bool line = x % 65 == 0 || y % 65 == 0;
      if (line) {
        ASSERT_EQ(SheetAt(unpacked.sheet, x, y), kGrey);
        ASSERT_EQ(SheetAt(*unpacked.mask, x, y), kGrey);
        continue;
      }
      // Four words draw a colour other than magenta: 0x7FFF, 0x801F, 0x0421 and 0x03E0; the
      // transparent word does not count.
      drawn += SheetAt(unpacked.sheet, x, y) != kMagenta ? 1 : 0;
      marked += SheetAt(*unpacked.mask, x, y) == kWhite ? 1 : 0;
      ASSERT_TRUE(SheetAt(*unpacked.mask, x, y) == kWhite ||
                  SheetAt(*unpacked.mask, x, y) == kBlack);
    }
  }
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(marked, 1);
  // The height of the one sprite taller than a cell becomes the icon height, and that sprite is
  // the one whose health bar is hidden.
  EXPECT_EQ(unpacked.options.iconHeight, 768);
  for (int i = 0; i < kSpriteCount; ++i) {
    EXPECT_EQ(unpacked.options.hideHealthBar[static_cast<std::size_t>(i)], i == 80) << i;
  }
}

TEST_F(UnpackTest, NoMaskWithoutAFlagAndTheDefaultHeightWithoutAHiddenBar) {
  // 0x1234 has its top bit clear and the sprite is only 64 lines high, so nothing calls for a mask
  // or a tall icon.
  const UnpackedSheet unpacked =
      Unpacked(WithSprite(EmptyFile(), 0, Sprite(10, {Row(10, {0x1234})})));
  EXPECT_FALSE(unpacked.mask);
  EXPECT_EQ(unpacked.options.iconHeight, kDefaultIconHeight);
  EXPECT_EQ(unpacked.options.hideHealthBar, (std::array<bool, kSpriteCount>{}));
}

// Every file the conversion writes comes back byte for byte: masks, hidden
// health bars of every icon height, the key colour flagged or not.
TEST_F(UnpackTest, EveryFileTheConversionWritesComesBackByteForByte) {
  for (const bool withMask : {false, true}) {
    for (std::size_t h = 0; h < kIconHeights.size(); ++h) {
      // Each combination gets its own seed: height index 0 gives 17 without a mask and 24 with
      // one.
      const auto seed = static_cast<std::uint32_t>(17 + 31 * h + (withMask ? 7 : 0));
      SCOPED_TRACE(testing::Message()
                   << "seed " << seed << ", mask " << withMask << ", height " << kIconHeights[h]);
      test::RandomSheet random = test::MakeRandomSheet(seed, withMask);
      random.options.iconHeight = kIconHeights[h];
      // Sprite 3's hidden bar makes it tall, so each icon height in kIconHeights is exercised.
      random.options.hideHealthBar[3] = true;
      if (withMask) {
        random.mask->At(1 + 65 * 2, 1) = test::kWhite; // cell 2's key pixel: 0xFC1F
      }
      test::WriteBitmap(unitsPath_, random.sheet.Pixels());
      std::string maskPath;
      if (random.mask) {
        maskPath = folder_.File("original_mask.bmp");
        test::WriteBitmap(maskPath, *random.mask);
      }
      const std::vector<std::byte> original =
          SerializeSpriteFile(GenerateSpriteFile(unitsPath_, maskPath, random.options));
      // The generator's bytes are parsed back, so the unpacker sees exactly what the file holds.
      const UnpackedSheet unpacked = Unpacked(ParseSpriteFile(original, "Static.spr"));
      EXPECT_EQ(unpacked.options.iconHeight, random.options.iconHeight);
      EXPECT_EQ(unpacked.options.hideHealthBar, random.options.hideHealthBar);
      EXPECT_EQ(unpacked.mask.has_value(), withMask);
      // The rebuilt file must serialize to the same bytes, not just draw the same picture.
      EXPECT_EQ(SerializeSpriteFile(Rebuild(unpacked)), original);
    }
  }
}

TEST_F(UnpackTest, AFileWithoutHiddenBarsComesBackByteForByte) {
  test::RandomSheet random = test::MakeRandomSheet(5, true);
  // Default options: no hidden bars, so the unpacked height must fall back to kDefaultIconHeight.
  random.options = {};
  test::WriteBitmap(unitsPath_, random.sheet.Pixels());
  const std::string maskPath = folder_.File("original_mask.bmp");
  test::WriteBitmap(maskPath, *random.mask);
  const std::vector<std::byte> original =
      SerializeSpriteFile(GenerateSpriteFile(unitsPath_, maskPath, random.options));
  const UnpackedSheet unpacked = Unpacked(ParseSpriteFile(original, "Static.spr"));
  EXPECT_EQ(unpacked.options.iconHeight, kDefaultIconHeight);
  EXPECT_EQ(SerializeSpriteFile(Rebuild(unpacked)), original);
}

// A named factory for a file; PrintTo makes gtest print the name instead of the struct's bytes.
struct LooseFile {
  std::string name;
  std::function<SpriteFile()> make;

  friend void PrintTo(const LooseFile& value, std::ostream* out) { *out << value.name; }
};

class UnpackPictureTest : public UnpackTest, public ::testing::WithParamInterface<LooseFile> {};

// Files the conversion would not write, but that a sheet can show: the
// rebuilt file draws the same.
TEST_P(UnpackPictureTest, RebuiltFileDrawsTheSame) {
  const SpriteFile original = GetParam().make();
  ExpectSamePicture(original);
  // These files are not in the generator's form, so the rebuilt bytes must differ even though the
  // picture is the same.
  EXPECT_NE(SerializeSpriteFile(Rebuild(Unpacked(original))), SerializeSpriteFile(original));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnpackPictureTest,
    ::testing::Values(
        LooseFile{"TransparentWordsAtTheEndsOfRows",
                  [] {
                    // Transparent words at row ends draw nothing, so the rebuilt rows can be
                    // trimmed while the picture stays.
                    return WithSprite(EmptyFile(), 4,
                                      Sprite(20, {Row(0, {kTransparentWord, 0x1111, 0x7C1F}),
                                                  Row(60, {0x7C1F, 0x7C1F, 0x8421, 0x7C1F})}));
                  }},
        LooseFile{
            "LooseBoundsAndANarrowWidth",
            [] {
              SpriteRecord sprite = Sprite(2, {Row(64, {}), Row(64, {}), Row(7, {0x2222, 0x3333})});
              sprite.width = 32;
              sprite.left = 0;
              sprite.right = 40;
              return WithSprite(EmptyFile(), 9, std::move(sprite));
            }},
        LooseFile{"TransparentWordsOutsideTheCell",
                  [] {
                    return WithSprite(
                        EmptyFile(), 40,
                        Sprite(63, {Row(-2, {0x7C1F, 0x7C1F, 0x4444}), Row(0, {0x7C1F})}));
                  }},
        LooseFile{"ShortSpriteAndOddOffset",
                  [] {
                    SpriteRecord sprite = Sprite(0, {Row(0, {0x5555})}, 32);
                    sprite.rows[0].offset = 7; // 3 pixels in, as the game rounds
                    return WithSprite(EmptyFile(), 12, std::move(sprite));
                  }},
        LooseFile{"TallSpriteWithTransparentLinesAboveItsBottom",
                  [] {
                    // Lines 447 to 449 of 512: the cell shows 448 on, so 447 is above it.
                    SpriteFile spriteFile = WithSprite(
                        EmptyFile(), 0,
                        Sprite(447, {Row(0, {0x7C1F}), Row(64, {}), Row(5, {0x6666})}, 512));
                    return WithSprite(std::move(spriteFile), 1,
                                      Sprite(448, {Row(1, {0x9999})}, 512));
                  }}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

struct Unrepresentable {
  std::string name;
  std::function<SpriteFile()> make;
  // The single problem the file must produce, the sprite it names (−1 for a problem with the whole
  // file) and a fragment of its text.
  UnpackProblemKind kind;
  int sprite;
  std::string says; // part of the problem's text

  friend void PrintTo(const Unrepresentable& value, std::ostream* out) { *out << value.name; }
};

class UnrepresentableTest : public ::testing::TestWithParam<Unrepresentable> {};

TEST_P(UnrepresentableTest, IsRefusedWithTheSpriteAndItsCellNamed) {
  const Unrepresentable& expected = GetParam();
  const UnpackResult result = UnpackSpriteFile(expected.make());
  EXPECT_FALSE(result.unpacked);
  ASSERT_EQ(result.problems.size(), 1U);
  const UnpackProblem& problem = result.problems[0];
  EXPECT_EQ(problem.kind, expected.kind);
  EXPECT_EQ(problem.sprite, expected.sprite);
  if (expected.sprite >= 0) {
    // For sprite 7 the prefix is "unit 7 (row 0, column 7): ".
    const std::string cell = "unit " + std::to_string(expected.sprite) + " (row " +
                             std::to_string(expected.sprite / 9) + ", column " +
                             std::to_string(expected.sprite % 9) + "): ";
    // rfind at position 0 finds the prefix only at the very start, so this is a starts-with test.
    EXPECT_EQ(problem.text.rfind(cell, 0), 0U) << problem.text;
  }
  EXPECT_NE(problem.text.find(expected.says), std::string::npos) << problem.text;
}

SpriteFile TwoTallSprites(std::int32_t first, std::int32_t second) {
  // Cells 5 and 6 get empty records; the cases use first and second as their heights.
  SpriteFile spriteFile = WithSprite(EmptyFile(), 5, test::EmptyRecord(first));
  return WithSprite(std::move(spriteFile), 6, test::EmptyRecord(second));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnrepresentableTest,
    ::testing::Values(
        Unrepresentable{"WordRightOfTheCell",
                        [] {
                          // Offset 62 with three words puts them at x 62, 63 and 64; 64 is the
                          // first past the cell.
                          return WithSprite(EmptyFile(), 7, Sprite(3, {Row(62, {1, 2, 3})}));
                        },
                        UnpackProblemKind::OutsideCell, 7, "the first at x 64, y 3"},
        Unrepresentable{"WordLeftOfTheCell",
                        [] { return WithSprite(EmptyFile(), 8, Sprite(3, {Row(-1, {1})})); },
                        UnpackProblemKind::OutsideCell, 8, "1 drawn pixel lies outside"},
        Unrepresentable{
            "WordBelowTheCell",
            [] {
              return WithSprite(EmptyFile(), 20, Sprite(63, {Row(5, {0x7C1F}), Row(5, {0x8000})}));
            },
            UnpackProblemKind::OutsideCell, 20, "x 5, y 64"},
        Unrepresentable{
            "WordAboveTheShownLinesOfATallSprite",
            [] {
              return WithSprite(EmptyFile(), 30, Sprite(703, {Row(5, {1}), Row(5, {2})}, 768));
            },
            UnpackProblemKind::OutsideCell, 30, "shows only its bottom 64 lines"},
        Unrepresentable{"HiddenBarsOfDifferentHeights", [] { return TwoTallSprites(768, 640); },
                        UnpackProblemKind::MixedHeights, 6, "but unit 5 is 768"},
        Unrepresentable{"TallerThanTheCellButNotAnIconHeight",
                        [] { return TwoTallSprites(65, 64); }, UnpackProblemKind::NotIconHeight, 5,
                        "65 lines tall"},
        Unrepresentable{"DrawnWordOnTheKeyPixel",
                        [] { return WithSprite(EmptyFile(), 44, Sprite(0, {Row(0, {0x0000})})); },
                        UnpackProblemKind::DrawnKeyPixel, 44, "(word 0x0000)"},
        Unrepresentable{"FlaggedWordOtherThanMagentaOnTheKeyPixel",
                        [] { return WithSprite(EmptyFile(), 45, Sprite(0, {Row(0, {0x8001})})); },
                        UnpackProblemKind::DrawnKeyPixel, 45, "(word 0x8001)"},
        Unrepresentable{"TooFewSprites",
                        [] {
                          SpriteFile spriteFile = EmptyFile();
                          // Dropping the last record leaves 80 sprites.
                          spriteFile.sprites.pop_back();
                          return spriteFile;
                        },
                        UnpackProblemKind::SpriteCount, -1, "holds 80 sprites"},
        Unrepresentable{"TooManySprites",
                        [] {
                          SpriteFile spriteFile = EmptyFile();
                          spriteFile.sprites.push_back(test::EmptyRecord());
                          return spriteFile;
                        },
                        UnpackProblemKind::SpriteCount, -1, "holds 82 sprites"}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(UnpackProblemsTest, EveryProblemIsListedInSpriteOrder) {
  // One file with four problems: heights 1024 and 512 in cells 5 and 6, a drawn key pixel and a
  // word at x 70 in cell 2, and 80 sprites.
  SpriteFile spriteFile = TwoTallSprites(1024, 512);
  spriteFile = WithSprite(std::move(spriteFile), 2, Sprite(0, {Row(0, {0x1234}), Row(70, {5})}));
  // The dropped record is sprite 80, which is empty, so no other problem is lost.
  spriteFile.sprites.pop_back();
  const UnpackResult result = UnpackSpriteFile(spriteFile);
  EXPECT_FALSE(result.unpacked);
  std::vector<std::pair<UnpackProblemKind, int>> found;
  for (const UnpackProblem& problem : result.problems) {
    found.emplace_back(problem.kind, problem.sprite);
  }
  // The file-wide count comes first, then problems by sprite; within sprite 2 the key pixel comes
  // before the word outside.
  EXPECT_EQ(found,
            (std::vector<std::pair<UnpackProblemKind, int>>{{UnpackProblemKind::SpriteCount, -1},
                                                            {UnpackProblemKind::DrawnKeyPixel, 2},
                                                            {UnpackProblemKind::OutsideCell, 2},
                                                            {UnpackProblemKind::MixedHeights, 6}}));
}

TEST_F(UnpackTest, FlaggedMagentaOnTheKeyPixelComesBack) {
  const SpriteFile original =
      WithSprite(EmptyFile(), 0, Sprite(0, {Row(0, {0xFC1F, 0x7C1F, 0xFC1F, 0x0001})}));
  const SpriteFile rebuilt = Rebuild(Unpacked(original));
  EXPECT_EQ(rebuilt.sprites[0].rows, original.sprites[0].rows);
}

// The template: lines, and every cell the key colour; it converts into 81
// empty sprites.
TEST_F(UnpackTest, BlankSheetConvertsIntoEightyOneEmptySprites) {
  const PixelGrid blank = BlankSheet();
  ASSERT_EQ(blank.Height(), 586);
  ASSERT_EQ(blank.Width(), 586);
  for (std::int32_t y = 0; y < 586; ++y) {
    for (std::int32_t x = 0; x < 586; ++x) {
      // The template holds grey lines, with every cell pixel the key colour.
      ASSERT_EQ(SheetAt(blank, x, y), x % 65 == 0 || y % 65 == 0 ? kGrey : kMagenta);
    }
  }
  test::WriteBytes(unitsPath_, SerializeBitmap(blank));
  // An empty mask path and default options: no mask and no hidden bars.
  const std::vector<std::byte> bytes = SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", {}));
  // The blank sheet's serialized size is pinned.
  EXPECT_EQ(bytes.size(), 6091U);
  EXPECT_EQ(bytes, SerializeSpriteFile(EmptyFile()));

  // And the file of 81 empty sprites unpacks into the template.
  const UnpackedSheet unpacked = Unpacked(EmptyFile());
  EXPECT_FALSE(unpacked.mask);
  // Unpacking is the inverse here: the empty file gives the template's exact bitmap bytes.
  EXPECT_EQ(SerializeBitmap(unpacked.sheet), SerializeBitmap(blank));
}

TEST(UnpackBlankMaskTest, MarksNothing) {
  const PixelGrid mask = BlankMask();
  for (std::int32_t y = 0; y < 586; ++y) {
    for (std::int32_t x = 0; x < 586; ++x) {
      // Grid lines may be marked; no cell pixel may be.
      ASSERT_FALSE(IsMarked(SheetAt(mask, x, y)) && x % 65 != 0 && y % 65 != 0);
    }
  }
}

} // namespace
} // namespace tamblor

/*
 * Tests two ways of changing one unit of a sprite file. ConvertUnitPicture turns a single 64 × 64
 * bitmap, with an optional mask, into the record that GenerateSpriteFile makes for that cell of a
 * whole sheet. ReplaceSprite swaps one record into a file and rebuilds its offset table and header
 * words. The checks compare records or serialized bytes with a whole-sheet conversion and read
 * written files back with ParseSpriteFile. Every refusal must give the expected number and message
 * and leave the file unchanged.
 */
#include "sheet/UnitPicture.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"
#include "spritefile/SpriteSizes.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::Picture;

// A random sheet converted whole, and each of its cells converted on its
// own, give the same records: with and without a mask, every health bar
// shown and every one hidden, for each icon height.
class UnitPictureMatchesSheetTest
    : public ::testing::TestWithParam<std::tuple<std::int16_t, bool>> {};

TEST_P(UnitPictureMatchesSheetTest, EveryCellGivesTheSheetsRecord) {
  const auto [height, withMask] = GetParam();
  test::TempFolder folder;
  // The seed is the icon height, so each height gets its own random sheet.
  const test::RandomSheet random =
      test::MakeRandomSheet(static_cast<std::uint32_t>(height), withMask);
  const std::string unitsPath = folder.File("units.bmp");
  test::WriteBitmap(unitsPath, random.sheet.Pixels());
  std::string sheetMaskPath;
  if (withMask) {
    sheetMaskPath = folder.File("units_mask.bmp");
    test::WriteBitmap(sheetMaskPath, *random.mask);
  }
  // shown keeps the default icon height yet is compared with conversions at every height. So the
  // icon height is expected to change a record only when its health bar is hidden.
  GenerationOptions shown;
  GenerationOptions hidden;
  hidden.iconHeight = height;
  hidden.hideHealthBar.fill(true);
  const SpriteFile shownFile = GenerateSpriteFile(unitsPath, sheetMaskPath, shown);
  const SpriteFile hiddenFile = GenerateSpriteFile(unitsPath, sheetMaskPath, hidden);

  const std::string picturePath = folder.File("unit.bmp");
  // An empty mask path converts without a mask, just as the sheet conversion does with an empty
  // sheetMaskPath.
  const std::string maskPath = withMask ? folder.File("unit_mask.bmp") : "";
  for (int index = 0; index < kSpriteCount; ++index) {
    SCOPED_TRACE(index);
    // The same two files are overwritten for each cell.
    test::WriteBitmap(picturePath, test::CellPicture(random.sheet.Pixels(), index));
    if (withMask) {
      test::WriteBitmap(maskPath, test::CellPicture(*random.mask, index));
    }
    const auto slot = static_cast<std::size_t>(index);
    // Each cell's record must equal the same slot of the sheet conversion, both with the health
    // bar shown and with it hidden.
    EXPECT_EQ(ConvertUnitPicture(picturePath, maskPath, false, height), shownFile.sprites[slot]);
    EXPECT_EQ(ConvertUnitPicture(picturePath, maskPath, true, height), hiddenFile.sprites[slot]);
  }
}

// Each icon height in kIconHeights runs both with and without a mask.
INSTANTIATE_TEST_SUITE_P(HeightsWithAndWithoutMask, UnitPictureMatchesSheetTest,
                         ::testing::Combine(::testing::ValuesIn(kIconHeights), ::testing::Bool()));

// Replacing one sprite of a converted sheet with a picture gives the file
// that the conversion makes from the sheet with that picture in the cell.
TEST(ReplaceSpriteTest, GivesTheFileOfTheSheetWithThePictureInTheCell) {
  test::TempFolder folder;
  const test::RandomSheet before = test::MakeRandomSheet(11, true);
  const test::RandomSheet other = test::MakeRandomSheet(12, true);
  const std::string unitsPath = folder.File("units.bmp");
  const std::string maskPath = folder.File("units_mask.bmp");
  const std::string picturePath = folder.File("unit.bmp");
  const std::string pictureMaskPath = folder.File("unit_mask.bmp");
  // The four corners and the centre of the 9 × 9 grid.
  for (const int index : {0, 8, 40, 72, 80}) {
    SCOPED_TRACE(index);
    // These files are written again on every pass, since the end of the previous pass left the
    // after sheet in them.
    test::WriteBitmap(unitsPath, before.sheet.Pixels());
    test::WriteBitmap(maskPath, *before.mask);
    SpriteFile spriteFile = GenerateSpriteFile(unitsPath, maskPath, before.options);

    const Picture picture = test::CellPicture(other.sheet.Pixels(), index);
    const Picture pictureMask = test::CellPicture(*other.mask, index);
    test::WriteBitmap(picturePath, picture);
    test::WriteBitmap(pictureMaskPath, pictureMask);
    // The picture is converted with that cell's own health-bar choice and the sheet's icon height,
    // the same ones the sheet conversion below applies.
    ReplaceSprite(spriteFile, index,
                  ConvertUnitPicture(picturePath, pictureMaskPath,
                                     before.options.hideHealthBar[static_cast<std::size_t>(index)],
                                     before.options.iconHeight));

    // The expected sheet is the before sheet with only this cell's picture and mask swapped.
    test::RandomSheet after = before;
    test::SetCellPicture(after.sheet.Pixels(), index, picture);
    test::SetCellPicture(*after.mask, index, pictureMask);
    test::WriteBitmap(unitsPath, after.sheet.Pixels());
    test::WriteBitmap(maskPath, *after.mask);
    // Whole serialized files are compared, so the rebuilt table and header words must match too,
    // not just the records.
    EXPECT_EQ(SerializeSpriteFile(spriteFile),
              SerializeSpriteFile(GenerateSpriteFile(unitsPath, maskPath, before.options)));
  }
}

// A file laid out otherwise (an index region before the table, a gap
// between records, table entries that differ within a group) gets the
// table and header words that the conversion writes; the records stay.
TEST(ReplaceSpriteTest, RebuildsTableAndHeaderWordsAndKeepsIndexStart) {
  SpriteFile spriteFile;
  // Three records take 3 × 5 + 1 = 16 table entries: five per record and one closing entry.
  spriteFile.sprites = {test::EmptyRecord(), test::WorkedExampleRecord(), test::EmptyRecord(768)};
  spriteFile.indexStart = 12;
  spriteFile.tableStart = 40;
  // The entries differ within each group of five, and the rebuild replaces them all.
  spriteFile.offsets = {0, 1, 2, 3, 4, 60, 0, 0, 0, 0, 150, 9, 9, 9, 9, 210};
  // The table's 16 int32 entries take 4 × 16 bytes, so the records start at 104 here.
  spriteFile.dataStart = 40 + 4 * 16;
  const SpriteFile original = spriteFile;

  SpriteRecord replacement = test::WorkedExampleRecord();
  replacement.top = 766;
  replacement.bottom = 768;
  replacement.height = 768;
  ReplaceSprite(spriteFile, 2, replacement);

  EXPECT_EQ(spriteFile.indexStart, 12);
  // The table moves up to indexStart, and the records follow it at 12 + 64 = 76.
  EXPECT_EQ(spriteFile.tableStart, 12);
  EXPECT_EQ(spriteFile.dataStart, 12 + 4 * 16);
  // Each record's five entries all hold its start, counted from the first record. The empty record
  // takes 55 bytes, and the worked example and its taller replacement take 83 each. That gives 0,
  // 55 and 138, with a closing entry of 221.
  EXPECT_EQ(spriteFile.offsets, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 55, 55, 55, 55, 55, 138,
                                                           138, 138, 138, 138, 221}));
  EXPECT_EQ(spriteFile.offsets, OffsetTable(spriteFile));
  ASSERT_EQ(spriteFile.sprites.size(), 3U);
  EXPECT_EQ(spriteFile.sprites[0], original.sprites[0]);
  EXPECT_EQ(spriteFile.sprites[1], original.sprites[1]);
  EXPECT_EQ(spriteFile.sprites[2], replacement);
  // What is written reads back as it was put.
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(spriteFile), "replaced"), spriteFile);
}

TEST(ReplaceSpriteTest, ReplacingARecordOfAnotherSizeMovesTheOnesAfterIt) {
  // Emptying sprite 0 makes it 55 bytes like every record after it. So sprite 1 moves to 55, and
  // the closing entry becomes 81 × 55.
  SpriteFile spriteFile = test::WorkedExampleFile();
  const SpriteFile original = spriteFile;
  ReplaceSprite(spriteFile, 0, test::EmptyRecord());
  EXPECT_EQ(spriteFile.offsets[5], 55);
  EXPECT_EQ(spriteFile.offsets.back(), 81 * 55);
  ReplaceSprite(spriteFile, 0, test::WorkedExampleRecord());
  // Putting the record back restores the table as well as the records.
  EXPECT_EQ(spriteFile, original);
}

TEST(ReplaceSpriteTest, IndexWithoutARecordIsRefusedAndNothingChanges) {
  struct Case {
    int records;
    int index;
  };
  // A negative index, one past the end, one past a short file and any index of an empty file are
  // all refused.
  for (const Case c : {Case{81, -1}, Case{81, 81}, Case{3, 3}, Case{1, 40}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.records << " records, index " << c.index);
    SpriteFile spriteFile;
    spriteFile.sprites.assign(static_cast<std::size_t>(c.records), test::EmptyRecord());
    test::CompleteTable(spriteFile);
    spriteFile.indexStart = 5;
    const SpriteFile original = spriteFile;
    const std::optional<ErrorInfo> error =
        test::CaughtError([&] { ReplaceSprite(spriteFile, c.index, test::WorkedExampleRecord()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), errors::kInvalidSpriteFile);
    EXPECT_EQ(error->Description(),
              "Invalid sprite file: it has no unit " + std::to_string(c.index) + " (it holds " +
                  std::to_string(c.records) + (c.records == 1 ? " unit)." : " units)."));
    EXPECT_EQ(spriteFile, original);
  }
}

// The table's entries are int32: a replacement that would push the records
// past that is refused, not wrapped.
TEST(ReplaceSpriteTest, RecordsBeyondTheTablesRangeAreRefused) {
  // Sprite 1 claims 2^30 bytes that its empty rows do not hold. The first grown size would make
  // the closing entry one more than an int32 can hold.
  constexpr std::int32_t kHuge = 1 << 30;
  SpriteFile spriteFile;
  spriteFile.sprites.assign(2, test::EmptyRecord());
  spriteFile.sprites[1].dataSize = kHuge;
  test::CompleteTable(spriteFile);
  const SpriteFile original = spriteFile;
  SpriteRecord grown = test::EmptyRecord();
  grown.dataSize = std::numeric_limits<std::int32_t>::max() - kHuge - 2 * 45 + 1;
  const std::optional<ErrorInfo> error =
      test::CaughtError([&] { ReplaceSprite(spriteFile, 0, grown); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), errors::kInvalidSpriteFile);
  // The refusal leaves every field, the table included, as it was.
  EXPECT_EQ(spriteFile, original);

  grown.dataSize -= 1; // exactly the largest closing entry, but sprite 1's
                       // dataSize counts bytes that its rows do not have
  const std::optional<ErrorInfo> slack =
      test::CaughtError([&] { ReplaceSprite(spriteFile, 0, grown); });
  ASSERT_TRUE(slack);
  EXPECT_EQ(slack->Number(), errors::kInvalidSpriteFile);
  EXPECT_EQ(spriteFile, original);
}

// A record whose dataSize counts bytes beyond its rows, which the reader
// skips, cannot be written back: the table would point past it wrongly.
TEST(ReplaceSpriteTest, ARecordWithBytesBeyondItsRowsIsRefused) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  spriteFile.sprites[3] = test::WorkedExampleRecord();
  // Six bytes are counted that sprite 3's rows do not have.
  spriteFile.sprites[3].dataSize += 6;
  test::CompleteTable(spriteFile);
  const SpriteFile original = spriteFile;
  const std::optional<ErrorInfo> error =
      test::CaughtError([&] { ReplaceSprite(spriteFile, 0, test::EmptyRecord()); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), errors::kInvalidSpriteFile);
  EXPECT_NE(
      error->Description().find("Invalid sprite file: the sprite of unit 3 has a data size of"),
      std::string::npos)
      << error->Description();
  EXPECT_EQ(spriteFile, original);

  // The record itself may be replaced: its bytes go.
  ReplaceSprite(spriteFile, 3, test::EmptyRecord());
  // With sprite 3's extra bytes gone, the file writes and reads back equal.
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(spriteFile), "replaced"), spriteFile);
}

// Each test starts with a 64 × 64 white picture with one black pixel at (10, 20), written to
// unit.bmp. unit_mask.bmp exists only once a test writes it.
class ConvertUnitPictureTest : public ::testing::Test {
protected:
  ConvertUnitPictureTest() {
    picture_.At(10, 20) = kBlack;
    test::WriteBitmap(picturePath_, picture_);
  }

  // Converts with the health bar shown and an icon height of 768, and returns the caught error.
  std::optional<ErrorInfo> Convert(const std::string& maskPath = "") {
    return test::CaughtError([&] { (void)ConvertUnitPicture(picturePath_, maskPath, false, 768); });
  }

  test::TempFolder folder_;
  std::string picturePath_ = folder_.File("unit.bmp");
  std::string maskPath_ = folder_.File("unit_mask.bmp");
  Picture picture_{64, 64, kWhite};
};

TEST_F(ConvertUnitPictureTest, PictureOfAnotherSizeIsRefused) {
  for (const auto& [width, height] :
       {std::pair{63, 64}, std::pair{64, 63}, std::pair{65, 64}, std::pair{64, 65}, std::pair{1, 1},
        std::pair{128, 128}, std::pair{586, 586}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    // Every wrong size, too small, too large or the whole sheet's 586 × 586, gives error 519
    // naming the picture and its size.
    test::WriteBitmap(picturePath_, Picture(width, height, kWhite));
    const std::optional<ErrorInfo> error = Convert();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->MessageText(),
              picturePath_ + " caused an error (#519):\nA unit picture must be 64 x 64 pixels; " +
                  "this one is " + std::to_string(width) + " x " + std::to_string(height) + ".");
  }
}

TEST_F(ConvertUnitPictureTest, MaskOfAnotherSizeIsRefused) {
  for (const auto& [width, height] :
       {std::pair{63, 64}, std::pair{64, 65}, std::pair{1, 1}, std::pair{586, 586}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    // An all-black mask of the wrong size, paired with the fixture's valid picture.
    test::WriteBitmap(maskPath_, Picture(width, height, kBlack));
    const std::optional<ErrorInfo> error = Convert(maskPath_);
    ASSERT_TRUE(error);
    // The mismatch is reported with the mask as its source, not the picture.
    EXPECT_EQ(error->Number(), 516);
    EXPECT_EQ(error->Source(), maskPath_);
    EXPECT_EQ(error->Description(), "Image and mask dimensions don't match");
  }
}

// The picture is checked before its mask is read.
TEST_F(ConvertUnitPictureTest, WrongPictureSizeComesBeforeAnyMaskError) {
  test::WriteBitmap(picturePath_, Picture(65, 65, kWhite));
  // An 8-bit mask would itself fail with #514, so getting kNotUnitPicture shows that the picture's
  // size was checked first.
  test::WriteBitmap(maskPath_, Picture(64, 64), {.bitCount = 8});
  EXPECT_EQ(Convert(maskPath_)->Number(), errors::kNotUnitPicture);
}

TEST_F(ConvertUnitPictureTest, ReaderErrorsNameTheFile) {
  const std::string other = folder_.File("other.bmp");
  test::WriteBitmap(other, Picture(64, 64), {.bitCount = 8});
  // Each reader error carries the path of the file that failed; here an 8-bit mask gives #514 with
  // the mask's path.
  EXPECT_EQ(Convert(other)->MessageText(),
            other + " caused an error (#514):\nNot a true color bitmap");

  // A hundred 'B' bytes are not a bitmap at all, which gives #513.
  test::WriteBytes(other, std::vector<std::byte>(100, std::byte{'B'}));
  EXPECT_EQ(Convert(other)->MessageText(), other + " caused an error (#513):\nInvalid bitmap file");

  // When the picture itself is 8-bit, the error names the picture's path.
  test::WriteBitmap(picturePath_, picture_, {.bitCount = 8});
  EXPECT_EQ(Convert()->MessageText(),
            picturePath_ + " caused an error (#514):\nNot a true color bitmap");
}

TEST_F(ConvertUnitPictureTest, MarkedMaskPixelsAreFlagged) {
  Picture mask(64, 64, kBlack);
  // The mask marks only the black pixel's place.
  mask.At(10, 20) = kWhite;
  test::WriteBitmap(maskPath_, mask);
  const SpriteRecord plain = ConvertUnitPicture(picturePath_, "", false, 768);
  const SpriteRecord masked = ConvertUnitPicture(picturePath_, maskPath_, false, 768);
  // White is left out, so only the black pixel is kept: one row, starting at top 20 and left 10.
  ASSERT_EQ(plain.rows.size(), 1U);
  ASSERT_EQ(masked.rows.size(), 1U);
  EXPECT_EQ(plain.rows[0].pixels, std::vector<PixelWord>{0x0000});
  // Black is word 0x0000, and the mask's mark sets bit 15.
  EXPECT_EQ(masked.rows[0].pixels, std::vector<PixelWord>{0x8000});
  EXPECT_EQ(masked.top, 20);
  EXPECT_EQ(masked.left, 10);
}

} // namespace
} // namespace tamblor

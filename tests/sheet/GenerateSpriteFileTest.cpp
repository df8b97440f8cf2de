/*
 * Checks GenerateSpriteFile and UnitsPictures. The fixture writes a units sheet, and optionally a
 * mask, as bitmaps in a temporary folder, then converts them and inspects the 81 sprite records.
 * Those checks cover bounds, row words, mask flags, key colours, hidden health bars and the offset
 * table. Error tests check which ErrorInfo number and source each bad file gives and in what order
 * the checks run. The last tests compare on-demand encoding, the sink interface and a shrinking
 * file against encodings of whole pictures.
 */
#include "sheet/GenerateSpriteFile.h"
#include "bitmap/Bitmap.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "errors/ProgramTitle.h"
#include "sheet/CellEncoding.h"
#include "sheet/RowEncoding.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace tamblor {
namespace {

using test::kBlack;
using test::kPureRed;
using test::kWhite;
using test::Picture;
using test::UnitsSheet;

// The grid has 9 cells per row; cell 40 is row 4, column 4, and its pixels begin at 1 + 65 × 4 in
// a mask.
constexpr int kCell = 40; // the cell the single-cell cases draw in: row 4, column 4

// Generate writes sheet_ to units.bmp on every call, and a mask only when mask_ is set; otherwise
// it passes an empty mask path. A test therefore edits the pictures first, then generates.
class GenerateSpriteFileTest : public ::testing::Test {
protected:
  SpriteFile Generate(const GenerationOptions& options = {}) {
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
    std::string maskPath;
    if (mask_) {
      maskPath = folder_.File("units_mask.bmp");
      test::WriteBitmap(maskPath, *mask_);
    }
    return GenerateSpriteFile(unitsPath_, maskPath, options);
  }

  // at() checks the index, so a missing record fails loudly.
  SpriteRecord ConvertCell(const GenerationOptions& options = {}) {
    return Generate(options).sprites.at(kCell);
  }

  // An all-black mask 586 pixels square: 1 + 9 × 65 for nine cells of 64 pixels with 1-pixel
  // lines.
  Picture& MaskOfSheetSize() {
    mask_.emplace(586, 586, kBlack);
    return *mask_;
  }

  // Options with only sprite index's health bar hidden and the icon height set.
  static GenerationOptions HiddenBar(std::size_t index, std::int16_t height) {
    GenerationOptions options;
    options.iconHeight = height;
    options.hideHealthBar[index] = true;
    return options;
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  UnitsSheet sheet_;
  std::optional<Picture> mask_;
};

// An empty record: left 64 and right 0, top and bottom both equal to the height, no rows, data
// size 10 and tag 253.
void ExpectEmpty(const SpriteRecord& sprite, std::int32_t height) {
  EXPECT_EQ(sprite.width, 64);
  EXPECT_EQ(sprite.height, height);
  EXPECT_EQ(sprite.left, 64);
  EXPECT_EQ(sprite.right, 0);
  EXPECT_EQ(sprite.top, height);
  EXPECT_EQ(sprite.bottom, height);
  EXPECT_TRUE(sprite.rows.empty());
  EXPECT_EQ(sprite.dataSize, 10);
  EXPECT_EQ(sprite.tag, 253);
}

TEST_F(GenerateSpriteFileTest, BackgroundOnlyCellIsEmpty) {
  ExpectEmpty(ConvertCell(), 64);
  ExpectEmpty(ConvertCell(HiddenBar(kCell, 768)), 768);
}

// Offset 40 is 2 bytes per pixel times x = 20, and length 2 is one word. Data size 20 fits 10,
// plus 8 per row, plus 2 per word, as do the 24, 54 and 40 below.
TEST_F(GenerateSpriteFileTest, SinglePixelSetsBoundsAndOneRow) {
  sheet_.Cell(kCell, 20, 10) = kBlack;
  const SpriteRecord sprite = ConvertCell();
  EXPECT_EQ(sprite.left, 20);
  EXPECT_EQ(sprite.right, 21);
  EXPECT_EQ(sprite.top, 10);
  EXPECT_EQ(sprite.bottom, 11);
  ASSERT_EQ(sprite.rows.size(), 1U);
  EXPECT_EQ(sprite.rows[0], (SpriteRow{40, 2, {0x0000}}));
  EXPECT_EQ(sprite.dataSize, 20);
}

TEST_F(GenerateSpriteFileTest, HiddenHealthBarPutsThePictureAtTheBottomOfATallSprite) {
  sheet_.Cell(kCell, 20, 10) = kBlack;
  const SpriteRecord plain = ConvertCell();
  for (const std::int16_t height : kIconHeights) {
    SCOPED_TRACE(height);
    const SpriteRecord tall = ConvertCell(HiddenBar(kCell, height));
    EXPECT_EQ(tall.height, height);
    EXPECT_EQ(tall.top, height - 64 + 10);
    EXPECT_EQ(tall.bottom, height - 64 + 11);
    EXPECT_EQ(tall.width, plain.width);
    EXPECT_EQ(tall.left, plain.left);
    EXPECT_EQ(tall.right, plain.right);
    EXPECT_EQ(tall.rows, plain.rows);
    EXPECT_EQ(tall.dataSize, plain.dataSize);
  }
}

// Flag 9 with height 1024 changes only sprite 9's height.
TEST_F(GenerateSpriteFileTest, HealthBarFlagIGovernsSpriteIOnly) {
  for (int i = 0; i < kSpriteCount; ++i) {
    sheet_.Cell(i, 1, 1) = kBlack;
  }
  const SpriteFile file = Generate(HiddenBar(9, 1024));
  for (std::size_t i = 0; i < kSpriteCount; ++i) {
    EXPECT_EQ(file.sprites[i].height, i == 9 ? 1024 : 64) << "sprite " << i;
  }
}

// Pure red is word 0x7C00. The key pixel at x 6 lies between drawn pixels, so it stays in the row
// as the transparent word, making length 6 and data size 24.
TEST_F(GenerateSpriteFileTest, KeyColourInsideASpanStaysAsTheTransparentWord) {
  sheet_.Cell(kCell, 5, 5) = kBlack;
  sheet_.Cell(kCell, 7, 5) = kPureRed;
  const SpriteRecord sprite = ConvertCell();
  ASSERT_EQ(sprite.rows.size(), 1U);
  EXPECT_EQ(sprite.rows[0], (SpriteRow{10, 6, {0x0000, kTransparentWord, 0x7C00}}));
  EXPECT_EQ(sprite.left, 5);
  EXPECT_EQ(sprite.right, 8);
  EXPECT_EQ(sprite.top, 5);
  EXPECT_EQ(sprite.bottom, 6);
  EXPECT_EQ(sprite.dataSize, 24);
}

// Cell rows 3 to 5 lie between the two pixels and stay as empty rows with offset 128 (2 × 64) and
// length 0. That makes five rows and a data size of 54.
TEST_F(GenerateSpriteFileTest, EmptyRowsBetweenPixelsAreKept) {
  sheet_.Cell(kCell, 10, 2) = kBlack;
  sheet_.Cell(kCell, 40, 6) = kBlack;
  const SpriteRecord sprite = ConvertCell();
  ASSERT_EQ(sprite.rows.size(), 5U);
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(sprite.rows[i], (SpriteRow{128, 0, {}}));
  }
  EXPECT_EQ(sprite.left, 10);
  EXPECT_EQ(sprite.right, 41);
  EXPECT_EQ(sprite.top, 2);
  EXPECT_EQ(sprite.bottom, 7);
  EXPECT_EQ(sprite.dataSize, 54);
}

// Near-magenta pixels along the diagonal produce no row at all.
TEST_F(GenerateSpriteFileTest, NearMagentaVanishesLikeTheBackground) {
  for (int x = 3; x < 64; x += 3) {
    sheet_.Cell(kCell, x, x) = Rgb24{.blue = 250, .green = 5, .red = 252};
  }
  ExpectEmpty(ConvertCell(), 64);
}

TEST_F(GenerateSpriteFileTest, OnlyTheExactKeyColourBecomesTransparent) {
  const Rgb24 almostWhite{.blue = 255, .green = 254, .red = 255};
  sheet_.Cell(kCell, 3, 3) = almostWhite;
  sheet_.Cell(kCell, 4, 3) = kWhite; // the key colour inside the picture
  sheet_.Cell(kCell, 5, 3) = kBlack;
  const SpriteRecord sprite = ConvertCell();
  ASSERT_EQ(sprite.rows.size(), 1U);
  EXPECT_EQ(sprite.rows[0].pixels,
            (std::vector<PixelWord>{PackRgb555(almostWhite), kTransparentWord, 0x0000}));
}

// Each cell's own top-left pixel is its key, so cell 0's green vanishes while cell 1 stays empty;
// the white pixel at x 30 gives offset 60.
TEST_F(GenerateSpriteFileTest, KeyColourIsEachCellsOwnTopLeftPixel) {
  // Cell 0 on a green background with a white pixel: the green goes, the white stays.
  const Rgb24 green{.blue = 0, .green = 200, .red = 0};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      sheet_.Cell(0, x, y) = green;
    }
  }
  sheet_.Cell(0, 30, 30) = kWhite;
  const SpriteFile file = Generate();
  ASSERT_EQ(file.sprites[0].rows.size(), 1U);
  EXPECT_EQ(file.sprites[0].rows[0], (SpriteRow{60, 2, {0x7FFF}}));
  ExpectEmpty(file.sprites[1], 64);
}

// Marking x 20 sets the flag on the black pixel, giving 0x8000. Marking x 30 keeps that background
// pixel as 0xFC1F, with nine transparent words between. That is 11 words, so length 22 and right
// 31.
TEST_F(GenerateSpriteFileTest, MaskFlagsPixelsAndKeepsBackgroundItMarks) {
  sheet_.Cell(kCell, 20, 10) = kBlack;
  Picture& mask = MaskOfSheetSize();
  mask.At(1 + 65 * 4 + 20, 1 + 65 * 4 + 10) = kWhite;
  mask.At(1 + 65 * 4 + 30, 1 + 65 * 4 + 10) = kWhite;
  const SpriteRecord sprite = ConvertCell();
  ASSERT_EQ(sprite.rows.size(), 1U);
  std::vector<PixelWord> words{0x8000};
  words.insert(words.end(), 9, kTransparentWord);
  words.push_back(0xFC1F);
  EXPECT_EQ(sprite.rows[0], (SpriteRow{40, 22, words}));
  EXPECT_EQ(sprite.right, 31);
  EXPECT_EQ(sprite.dataSize, 40);
}

// A mask green of 8 at the first cell's top-left pixel keeps that key pixel as a flagged word at
// offset 0.
TEST_F(GenerateSpriteFileTest, MaskMarksTheTopLeftKeyPixel) {
  MaskOfSheetSize().At(1, 1) = Rgb24{.blue = 0, .green = 8, .red = 0};
  const SpriteFile file = Generate();
  ASSERT_EQ(file.sprites[0].rows.size(), 1U);
  EXPECT_EQ(file.sprites[0].rows[0], (SpriteRow{0, 2, {0xFC1F}}));
}

// No returned word may carry the 0x8000 flag bit.
TEST_F(GenerateSpriteFileTest, WithoutAMaskNoWordIsFlagged) {
  for (int i = 0; i < kSpriteCount; ++i) {
    sheet_.Cell(i, i % 64, (i * 7) % 64) = Rgb24{.blue = 255, .green = 255, .red = 0};
  }
  // A mask beside the sheet is not read when no mask path is given.
  test::WriteBitmap(folder_.File("units_mask.bmp"), Picture(586, 586, kWhite));
  for (const SpriteRecord& sprite : Generate().sprites) {
    for (const SpriteRow& row : sprite.rows) {
      for (const PixelWord word : row.pixels) {
        EXPECT_EQ(word & 0x8000U, 0U);
      }
    }
  }
}

// Masks of another size than the sheet line up from the top-left corner.
TEST_F(GenerateSpriteFileTest, MaskOfAnotherSizeLinesUpCellForCell) {
  // Masks taller, wider or both are still indexed from their top-left corner, so cell 80's pixels
  // match.
  for (const auto& [maskWidth, maskHeight] :
       std::vector<std::pair<int, int>>{{586, 650}, {700, 586}, {640, 700}}) {
    SCOPED_TRACE(testing::Message() << maskWidth << " x " << maskHeight);
    sheet_ = UnitsSheet(586, 600);
    sheet_.Cell(80, 63, 63) = kBlack;
    mask_.emplace(maskWidth, maskHeight, kBlack);
    mask_->At(1 + 65 * 8 + 63, 1 + 65 * 8 + 63) = kWhite; // the same cell pixel
    mask_->At(1 + 65 * 8 + 62, 1 + 65 * 8 + 63) = kWhite; // a background pixel it keeps
    const SpriteRecord sprite = Generate().sprites.at(80);
    ASSERT_EQ(sprite.rows.size(), 1U);
    // Offset 124 is 2 × 62: the kept background word comes first, then the flagged black one.
    EXPECT_EQ(sprite.rows[0], (SpriteRow{124, 4, {0xFC1F, 0x8000}}));
  }
}

// The red from x 585 and y 585 onward changes no sprite. Cells 0 to 79 stay empty, and cell 80
// holds only its black pixel at x 0, y 63.
TEST_F(GenerateSpriteFileTest, LargerSheetIsReadFromItsTopLeftCorner) {
  sheet_ = UnitsSheet(700, 650);
  Picture& pixels = sheet_.Pixels();
  for (int y = 0; y < 650; ++y) {
    for (int x = 585; x < 700; ++x) {
      pixels.At(x, y) = kPureRed; // right of the grid
    }
  }
  for (int y = 585; y < 650; ++y) {
    for (int x = 0; x < 700; ++x) {
      pixels.At(x, y) = kPureRed; // below the grid
    }
  }
  sheet_.Cell(80, 0, 63) = kBlack;
  const SpriteFile file = Generate();
  for (std::size_t i = 0; i < 80; ++i) {
    ExpectEmpty(file.sprites[i], 64);
  }
  EXPECT_EQ(file.sprites[80].rows, (std::vector<SpriteRow>{{0, 2, {0x0000}}}));
}

// There are five table entries per sprite plus a final one. Each empty record takes 55 bytes, so
// entry j is 55 × (j / 5), and the last is 81 × 55 = 4455. Data begins at 12 + 406 × 4 = 1636.
TEST_F(GenerateSpriteFileTest, EmptySheetGivesTheTableOfEmptyRecords) {
  const SpriteFile file = Generate();
  EXPECT_EQ(file.indexStart, 0);
  EXPECT_EQ(file.tableStart, 12);
  EXPECT_EQ(file.dataStart, 1636);
  ASSERT_EQ(file.sprites.size(), 81U);
  ASSERT_EQ(file.offsets.size(), 406U);
  for (int j = 0; j < 406; ++j) {
    EXPECT_EQ(file.offsets[static_cast<std::size_t>(j)], 55 * (j / 5)) << "entry " << j;
  }
  EXPECT_EQ(file.offsets[405], 4455);
}

// Record 0 takes 45 + 20 = 65 bytes, so every later entry lies 10 bytes further than in the empty
// table.
TEST_F(GenerateSpriteFileTest, TableFollowsRecordSizes) {
  sheet_.Cell(0, 20, 10) = kBlack; // record 0: 45 + 20 bytes
  const SpriteFile file = Generate();
  EXPECT_EQ(file.offsets[4], 0);
  EXPECT_EQ(file.offsets[5], 65);
  EXPECT_EQ(file.offsets[10], 120);
  EXPECT_EQ(file.offsets[405], 65 + 80 * 55);
}

// Runs call and expects an ErrorInfo with the given number and source. Only for kNotUnitsBitmap is
// the description text also checked.
void ExpectError(const std::function<void()>& call, std::int32_t number,
                 const std::string& source) {
  try {
    call();
    ADD_FAILURE() << "no error raised";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), number);
    EXPECT_EQ(error.Source(), source);
    if (number == errors::kNotUnitsBitmap) {
      EXPECT_EQ(error.Description(), "File is not a valid (24-bit) Test of Time units bitmap.");
    }
  }
}

// 1030241 bytes are refused on length alone; one byte more passes the length test and fails as an
// invalid bitmap.
TEST_F(GenerateSpriteFileTest, SheetFileLengthIsTestedBeforeReading) {
  // Not a bitmap at all: only the length decides which error comes first.
  test::WriteBytes(unitsPath_, std::vector<std::byte>(1030241, std::byte{'x'}));
  ExpectError([&] { GenerateSpriteFile(unitsPath_, "", {}); }, errors::kNotUnitsBitmap, unitsPath_);
  test::WriteBytes(unitsPath_, std::vector<std::byte>(1030242, std::byte{'x'}));
  ExpectError([&] { GenerateSpriteFile(unitsPath_, "", {}); }, errors::kInvalidBitmap, unitsPath_);
}

// A sheet or mask one pixel short in either direction is a valid bitmap but refused as not a units
// bitmap, with that file as the source. A 1000-byte mask gives the same error.
TEST_F(GenerateSpriteFileTest, PictureSmallerThanASheetIsRefusedAfterReading) {
  test::WriteBitmap(unitsPath_, Picture(585, 600, kWhite));
  ExpectError([&] { GenerateSpriteFile(unitsPath_, "", {}); }, errors::kNotUnitsBitmap, unitsPath_);

  const std::string maskPath = folder_.File("units_mask.bmp");
  test::WriteBitmap(unitsPath_, UnitsSheet().Pixels());
  test::WriteBitmap(maskPath, Picture(600, 585, kBlack));
  ExpectError([&] { GenerateSpriteFile(unitsPath_, maskPath, {}); }, errors::kNotUnitsBitmap,
              maskPath);
  test::WriteBytes(maskPath, std::vector<std::byte>(1000, std::byte{}));
  ExpectError([&] { GenerateSpriteFile(unitsPath_, maskPath, {}); }, errors::kNotUnitsBitmap,
              maskPath);
}

// An error raised while reading the bitmap, here a 32-bit file, keeps its own number and takes the
// file's path as its source.
TEST_F(GenerateSpriteFileTest, ReaderErrorsCarryTheFilesPath) {
  test::WriteBitmap(unitsPath_, UnitsSheet().Pixels(), {.bitCount = 32});
  ExpectError([&] { GenerateSpriteFile(unitsPath_, "", {}); }, errors::kNotTrueColor, unitsPath_);
}

// A missing sheet or mask gives error 53 with the program title as its source.
TEST_F(GenerateSpriteFileTest, MissingFilesAreFileNotFoundFromTheProgram) {
  ExpectError([&] { GenerateSpriteFile(unitsPath_, "", {}); }, 53, kProgramTitle);
  test::WriteBitmap(unitsPath_, UnitsSheet().Pixels());
  ExpectError([&] { GenerateSpriteFile(unitsPath_, folder_.File("gone_mask.bmp"), {}); }, 53,
              kProgramTitle);
}

// Sprites in any order, into one record: each row of cells is read when
// needed, and each sprite is the one a fresh encoding of the whole picture's
// cell gives.
TEST(UnitsPicturesTest, EncodesSpritesInAnyOrderAsTheWholePictureGives) {
  // The expected records come from whole bitmaps read once, encoded cell by cell.
  test::TempFolder folder;
  const test::RandomSheet random = test::MakeRandomSheet(77, true);
  const std::string unitsPath = folder.File("units.bmp");
  const std::string maskPath = folder.File("units_mask.bmp");
  test::WriteBitmap(unitsPath, random.sheet.Pixels());
  test::WriteBitmap(maskPath, *random.mask);
  const BitmapImage sheet = ReadBitmap(unitsPath);
  const BitmapImage mask = ReadBitmap(maskPath);

  UnitsPictures pictures(unitsPath, maskPath);
  SpriteRecord reused;
  // The order jumps between cell rows and back, so rows must be read as they are needed.
  for (const int index : {80, 0, 1, 9, 8, 40, 72, 44, 43, 79}) {
    SCOPED_TRACE(index);
    const CellView maskCell = SheetCell(mask.grid, CellRowOf(index), CellColumnOf(index));
    SpriteRecord expected =
        EncodeCell(SheetCell(sheet.grid, CellRowOf(index), CellColumnOf(index)), &maskCell);
    if (random.options.hideHealthBar[static_cast<std::size_t>(index)]) {
      ApplyHiddenHealthBar(expected, random.options.iconHeight);
    }
    pictures.EncodeSprite(random.options, index, reused);
    EXPECT_EQ(reused, expected);
  }
}

// The sink is handed the 81 sprites in order, one record lent for each, that
// the model holds.
TEST(GenerateSpriteFileSinkTest, HandsOnTheModelsRecordsInOrder) {
  test::TempFolder folder;
  const test::RandomSheet random = test::MakeRandomSheet(78, true);
  const std::string unitsPath = folder.File("units.bmp");
  const std::string maskPath = folder.File("units_mask.bmp");
  test::WriteBitmap(unitsPath, random.sheet.Pixels());
  test::WriteBitmap(maskPath, *random.mask);

  struct Recording : SpriteSink {
    void Add(const SpriteRecord& sprite) override {
      records.push_back(sprite);
      lent.push_back(&sprite);
    }
    std::vector<SpriteRecord> records;
    std::vector<const SpriteRecord*> lent;
  } recording;
  GenerateSpriteFile(unitsPath, maskPath, random.options, recording);

  EXPECT_EQ(recording.records, GenerateSpriteFile(unitsPath, maskPath, random.options).sprites);
  ASSERT_EQ(recording.lent.size(), 81U);
  // Every Add receives the same record address, so the sink must copy what it keeps.
  EXPECT_EQ(std::count(recording.lent.begin(), recording.lent.end(), recording.lent[0]), 81)
      << "one record is used again for every sprite";
}

// The files are checked when opened, before any pixel is read; a file that
// gets shorter afterwards fails when its cells are read.
TEST(UnitsPicturesTest, ChecksOnOpeningAndFailsOnAFileThatShrinks) {
  // A 586 by 585 sheet is refused while UnitsPictures is being constructed.
  test::TempFolder folder;
  const std::string unitsPath = folder.File("units.bmp");
  test::WriteBitmap(unitsPath, Picture(586, 585));
  const auto tooSmall = test::CaughtError([&] { UnitsPictures pictures(unitsPath, ""); });
  ASSERT_TRUE(tooSmall);
  EXPECT_EQ(tooSmall->Number(), errors::kNotUnitsBitmap);

  test::WriteBitmap(unitsPath, UnitsSheet().Pixels());
  UnitsPictures pictures(unitsPath, "");
  SpriteRecord sprite;
  pictures.EncodeSprite({}, 80, sprite); // the first rows of the file
  // Keeps the 54 header bytes and 300 rows of 1760 bytes: 586 × 3 = 1758, padded to a multiple of
  // 4. Cell 80, in the first rows of the file, was already read; cell 0 needs rows that are now
  // cut off.
  std::filesystem::resize_file(unitsPath, 54 + 1760 * 300);
  const auto shrunk = test::CaughtError([&] { pictures.EncodeSprite({}, 0, sprite); });
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(shrunk->Number(), platform_errors::kDeviceIoError);
  EXPECT_EQ(shrunk->Source(), unitsPath);
}

} // namespace
} // namespace tamblor

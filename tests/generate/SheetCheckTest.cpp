#include "generate/SheetCheck.h"
#include "common/ErrorInfo.h"
#include "generate/GenerateSpriteFile.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::Picture;
using test::UnitsSheet;

constexpr Rgb24 kNearMagenta{.blue = 250, .green = 5, .red = 252};
constexpr Rgb24 kMagenta{.blue = 255, .green = 0, .red = 255};

// One warning as a short text, so that whole lists compare at once.
std::string Brief(const SheetWarning& w) {
  switch (w.kind) {
  case SheetWarningKind::MaskSize:
    return "mask " + std::to_string(w.maskWidth) + "x" + std::to_string(w.maskHeight) + " sheet " +
           std::to_string(w.sheetWidth) + "x" + std::to_string(w.sheetHeight);
  case SheetWarningKind::EmptyCell:
    return std::to_string(w.sprite) + " empty";
  case SheetWarningKind::NearMagenta:
    return std::to_string(w.sprite) + " magenta " + std::to_string(w.count) + " at " +
           std::to_string(w.x) + "," + std::to_string(w.y);
  case SheetWarningKind::KeyColourInside:
    return std::to_string(w.sprite) + " key " + std::to_string(w.count) + " at " +
           std::to_string(w.x) + "," + std::to_string(w.y);
  }
  return "?";
}

class SheetCheckTest : public ::testing::Test {
protected:
  // Every cell holds one black pixel, so that no cell is empty unless a test
  // clears it.
  SheetCheckTest() {
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet_.Cell(i, 32, 32) = kBlack;
    }
  }

  std::vector<std::string> Check() {
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
    std::string maskPath;
    if (mask_) {
      maskPath = folder_.File("units_mask.bmp");
      test::WriteBitmap(maskPath, *mask_);
    }
    std::vector<std::string> briefs;
    for (const SheetWarning& warning : CheckUnitsSheet(unitsPath_, maskPath)) {
      briefs.push_back(Brief(warning));
    }
    return briefs;
  }

  Rgb24& MaskCell(int index, std::int32_t x, std::int32_t y) {
    if (!mask_) {
      mask_.emplace(586, 586, kBlack);
    }
    return mask_->At(1 + 65 * (index % 9) + x, 1 + 65 * (index / 9) + y);
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  UnitsSheet sheet_;
  std::optional<Picture> mask_;
};

TEST_F(SheetCheckTest, CleanSheetHasNoWarnings) {
  EXPECT_TRUE(Check().empty());
}

TEST_F(SheetCheckTest, WarnsAboutEachKindCellByCell) {
  sheet_.Cell(3, 32, 32) = kWhite;       // empty: only the background is left
  sheet_.Cell(10, 5, 10) = kNearMagenta; // not the key colour, but packs to 0x7C1F
  sheet_.Cell(10, 60, 20) = kMagenta;
  sheet_.Cell(10, 0, 63) = kNearMagenta; // also in the margin: it vanishes all the same
  sheet_.Cell(20, 29, 32) = kBlack;      // the key colour at 30 and 31, between black
  sheet_.Cell(20, 33, 32) = kBlack;      // pixels (one at 32 already)
  sheet_.Cell(20, 10, 40) = kBlack;      // a line of its own, whose margins are background
  EXPECT_EQ(Check(),
            (std::vector<std::string>{"3 empty", "10 magenta 3 at 5,10", "20 key 2 at 30,32"}));
}

TEST_F(SheetCheckTest, CellOfNearMagentaOnlyIsEmptyAndSaysWhy) {
  sheet_.Cell(0, 32, 32) = kNearMagenta;
  EXPECT_EQ(Check(), (std::vector<std::string>{"0 empty", "0 magenta 1 at 32,32"}));
}

TEST_F(SheetCheckTest, KeyColourIsEachCellsOwnTopLeftPixel) {
  // Cell 7 on green: white inside its picture is a colour, green is the key.
  const Rgb24 green{.blue = 0, .green = 200, .red = 0};
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      sheet_.Cell(7, x, y) = green;
    }
  }
  sheet_.Cell(7, 30, 5) = kBlack;
  sheet_.Cell(7, 31, 5) = kWhite;
  sheet_.Cell(7, 33, 5) = kBlack;
  EXPECT_EQ(Check(), (std::vector<std::string>{"7 key 1 at 32,5"}));
}

TEST_F(SheetCheckTest, PixelsTheMaskMarksAreKept) {
  sheet_.Cell(10, 5, 10) = kNearMagenta;
  MaskCell(10, 5, 10) = kWhite;
  sheet_.Cell(20, 30, 32) = kBlack;
  MaskCell(20, 31, 32) = Rgb24{.blue = 8, .green = 0, .red = 0};
  sheet_.Cell(3, 32, 32) = kWhite;
  MaskCell(3, 0, 0) = kWhite; // keeps the key pixel: the cell is not empty
  EXPECT_TRUE(Check().empty());
}

TEST_F(SheetCheckTest, MaskOfAnotherSizeIsNamedFirst) {
  sheet_.Cell(3, 32, 32) = kWhite;
  mask_.emplace(600, 586, kBlack);
  EXPECT_EQ(Check(), (std::vector<std::string>{"mask 600x586 sheet 586x586", "3 empty"}));
}

// The check and the conversion see the same pixels: a cell is empty exactly
// when its sprite has no rows.
TEST_F(SheetCheckTest, EmptyCellsAreTheSpritesWithoutRows) {
  for (const std::uint32_t seed : {7U, 8U}) {
    const test::RandomSheet random = test::MakeRandomSheet(seed, seed % 2 == 0);
    sheet_ = random.sheet;
    mask_ = random.mask;
    std::set<std::string> empty;
    for (const std::string& warning : Check()) {
      if (warning.ends_with(" empty")) {
        empty.insert(warning);
      }
    }
    const SpriteFile generated =
        GenerateSpriteFile(unitsPath_, mask_ ? folder_.File("units_mask.bmp") : "", {});
    std::set<std::string> rowless;
    for (int i = 0; i < kSpriteCount; ++i) {
      if (generated.sprites[i].rows.empty()) {
        rowless.insert(std::to_string(i) + " empty");
      }
    }
    EXPECT_EQ(empty, rowless) << "seed " << seed;
    EXPECT_FALSE(empty.empty()) << "seed " << seed;
  }
}

// Failures are the conversion's, number, source and text alike.
TEST_F(SheetCheckTest, UnreadableFilesFailAsInTheConversion) {
  const std::string maskPath = folder_.File("units_mask.bmp");
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"missing sheet", [] {}},
      {"short sheet",
       [&] { test::WriteBytes(unitsPath_, std::vector<std::byte>(1000, std::byte{'B'})); }},
      {"sheet of 32 bits",
       [&] { test::WriteBitmap(unitsPath_, sheet_.Pixels(), {.bitCount = 32}); }},
      {"small mask",
       [&] {
         test::WriteBitmap(unitsPath_, sheet_.Pixels());
         test::WriteBitmap(maskPath, Picture(600, 585, kBlack));
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::remove(unitsPath_);
    std::filesystem::remove(maskPath);
    make();
    const std::string mask = std::filesystem::exists(maskPath) ? maskPath : "";
    std::optional<ErrorInfo> converting;
    std::optional<ErrorInfo> checking;
    try {
      (void)GenerateSpriteFile(unitsPath_, mask, {});
    } catch (const ErrorInfo& error) {
      converting = error;
    }
    try {
      (void)CheckUnitsSheet(unitsPath_, mask);
    } catch (const ErrorInfo& error) {
      checking = error;
    }
    ASSERT_TRUE(converting && checking);
    EXPECT_EQ(checking->MessageText(), converting->MessageText());
  }
}

} // namespace
} // namespace tamblor

#include "sheet/SheetCheck.h"
#include "errors/ErrorInfo.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/SheetGrid.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::Picture;
using test::UnitsSheet;

using test::kGrey;
using test::kNearMagenta;
constexpr Rgb24 kGreen{.blue = 0, .green = 200, .red = 0};

std::string Colour(Rgb24 c) {
  std::ostringstream text; // not "(" + ...: GCC 12 at -O3 warns falsely about that
  text << '(' << int{c.red} << ',' << int{c.green} << ',' << int{c.blue} << ')';
  return text.str();
}

// One warning as a short text, so that whole lists compare at once.
std::string Brief(const SheetWarning& w) {
  const auto at = [&] {
    return std::to_string(w.count) + " at " + std::to_string(w.x) + "," + std::to_string(w.y) +
           " " + Colour(w.colour);
  };
  switch (w.kind) {
  case SheetWarningKind::MaskSize:
    return "mask " + std::to_string(w.maskWidth) + "x" + std::to_string(w.maskHeight) + " sheet " +
           std::to_string(w.sheetWidth) + "x" + std::to_string(w.sheetHeight);
  case SheetWarningKind::GridOffset:
    return "grid " + std::to_string(w.gridRight) + "," + std::to_string(w.gridDown);
  case SheetWarningKind::GridLineAside:
    return std::string("aside ") + (w.lineIsColumn ? "x" : "y") + std::to_string(w.lineAt);
  case SheetWarningKind::LineBesideGrid:
    return std::string("beside ") + (w.lineIsColumn ? "x" : "y") + std::to_string(w.lineAt);
  case SheetWarningKind::NearMagenta:
    return std::to_string(w.sprite) + " magenta " + at() + (w.cellComesOutEmpty ? " empty" : "");
  case SheetWarningKind::KeyColourInside:
    return std::to_string(w.sprite) + " key " + at();
  }
  return "?";
}

// A template's blank sheet: grey lines, every cell magenta.
UnitsSheet TemplateSheet() {
  return UnitsSheet(586, 586, kMagenta, kGrey);
}

// picture moved right by dx and down by dy (negative: left, up) on a
// picture of width × height; what it does not cover is fill.
Picture Moved(const Picture& picture, std::int32_t dx, std::int32_t dy, Rgb24 fill,
              std::int32_t width = 586, std::int32_t height = 586) {
  Picture moved(width, height, fill);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t fromX = x - dx;
      const std::int32_t fromY = y - dy;
      if (fromX >= 0 && fromX < picture.Width() && fromY >= 0 && fromY < picture.Height()) {
        moved.At(x, y) = picture.At(fromX, fromY);
      }
    }
  }
  return moved;
}

class SheetCheckTest : public ::testing::Test {
protected:
  // Every cell holds one black pixel, so that no cell is blank unless a test
  // clears it.
  SheetCheckTest() { DrawEveryCell(sheet_); }

  static void DrawEveryCell(UnitsSheet& sheet) {
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet.Cell(i, 32, 32) = kBlack;
    }
  }

  // The warnings in short; the blank cells go to blank_.
  std::vector<std::string> Check() {
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
    std::string maskPath;
    if (mask_) {
      maskPath = folder_.File("units_mask.bmp");
      test::WriteBitmap(maskPath, *mask_);
    }
    const SheetCheckResult result = CheckUnitsSheet(unitsPath_, maskPath);
    blank_ = result.blankCells;
    std::vector<std::string> briefs;
    for (const SheetWarning& warning : result.warnings) {
      briefs.push_back(Brief(warning));
    }
    return briefs;
  }

  // The warnings about lines beside the grid lines (aside, beside) on
  // picture as the sheet; a grid offset fails the test.
  std::vector<std::string> LineWarnings(const Picture& picture) {
    sheet_.Pixels() = picture;
    std::vector<std::string> lines;
    for (const std::string& warning : Check()) {
      EXPECT_FALSE(warning.starts_with("grid")) << warning;
      if (warning.starts_with("aside") || warning.starts_with("beside")) {
        lines.push_back(warning);
      }
    }
    return lines;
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
  std::vector<int> blank_;
};

// Errors are certain harm; what may be meant is a note: key-coloured
// pixels inside a unit (a hole), a line beside a grid line in place (a
// ground line), a mask of another size (the conversion takes it).
TEST(SheetFindingSeverityTest, WhatMayBeMeantIsANote) {
  const std::pair<SheetWarningKind, SheetFindingSeverity> cases[] = {
      {SheetWarningKind::MaskSize, SheetFindingSeverity::Note},
      {SheetWarningKind::GridOffset, SheetFindingSeverity::Error},
      {SheetWarningKind::GridLineAside, SheetFindingSeverity::Error},
      {SheetWarningKind::LineBesideGrid, SheetFindingSeverity::Note},
      {SheetWarningKind::NearMagenta, SheetFindingSeverity::Error},
      {SheetWarningKind::KeyColourInside, SheetFindingSeverity::Note},
  };
  for (const auto& [kind, severity] : cases) {
    EXPECT_EQ(SeverityOf(kind), severity) << static_cast<int>(kind);
  }
}

TEST_F(SheetCheckTest, CleanSheetHasNoWarnings) {
  EXPECT_EQ(Check(), std::vector<std::string>{});
  EXPECT_TRUE(blank_.empty());
}

TEST_F(SheetCheckTest, WarnsAboutEachKindCellByCell) {
  sheet_.Cell(3, 32, 32) = kWhite;       // blank: only the background is left
  sheet_.Cell(10, 5, 10) = kNearMagenta; // not the key colour, but packs to 0x7C1F
  sheet_.Cell(10, 60, 20) = kMagenta;
  sheet_.Cell(10, 0, 63) = kNearMagenta; // also in the margin: it vanishes all the same
  sheet_.Cell(20, 29, 32) = kBlack;      // the key colour at 30 and 31, between black
  sheet_.Cell(20, 33, 32) = kBlack;      // pixels (one at 32 already)
  sheet_.Cell(20, 10, 40) = kBlack;      // a line of its own, whose margins are background
  EXPECT_EQ(Check(), (std::vector<std::string>{"10 magenta 3 at 5,10 (252,5,250)",
                                               "20 key 2 at 30,32 (255,255,255)"}));
  EXPECT_EQ(blank_, std::vector<int>{3});
}

// Something drawn of which nothing stays: one warning that names the pixels
// and says that the sprite comes out empty; the cell is not blank.
TEST_F(SheetCheckTest, CellOfNearMagentaOnlyComesOutEmpty) {
  sheet_.Cell(0, 32, 32) = kNearMagenta;
  sheet_.Cell(0, 40, 33) = kMagenta;
  sheet_.Cell(1, 32, 32) = kWhite;
  sheet_.Cell(1, 10, 10) = kMagenta;
  MaskCell(1, 20, 20) = kWhite; // keeps a background pixel: the sprite is not empty
  EXPECT_EQ(Check(), (std::vector<std::string>{"0 magenta 2 at 32,32 (252,5,250) empty",
                                               "1 magenta 1 at 10,10 (255,0,255)"}));
  EXPECT_TRUE(blank_.empty());
}

TEST_F(SheetCheckTest, KeyColourIsEachCellsOwnTopLeftPixel) {
  // Cell 7 on green: white inside its picture is a colour, green is the key.
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      sheet_.Cell(7, x, y) = kGreen;
    }
  }
  sheet_.Cell(7, 30, 5) = kBlack;
  sheet_.Cell(7, 31, 5) = kWhite;
  sheet_.Cell(7, 33, 5) = kBlack;
  EXPECT_EQ(Check(), (std::vector<std::string>{"7 key 1 at 32,5 (0,200,0)"}));
}

TEST_F(SheetCheckTest, PixelsTheMaskMarksAreKept) {
  sheet_.Cell(10, 5, 10) = kNearMagenta;
  MaskCell(10, 5, 10) = kWhite;
  sheet_.Cell(20, 30, 32) = kBlack;
  MaskCell(20, 31, 32) = Rgb24{.blue = 8, .green = 0, .red = 0};
  sheet_.Cell(3, 32, 32) = kWhite;
  MaskCell(3, 0, 0) = kWhite; // keeps the key pixel: the cell is not blank
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(blank_.empty());
}

// The conversion takes a mask larger than the sheet (both read from their
// top-left corner), so its size is a note, named first.
TEST_F(SheetCheckTest, MaskOfAnotherSizeIsNamedFirst) {
  sheet_.Cell(3, 32, 32) = kNearMagenta;
  mask_.emplace(600, 586, kBlack);
  EXPECT_EQ(Check(), (std::vector<std::string>{"mask 600x586 sheet 586x586",
                                               "3 magenta 1 at 32,32 (252,5,250) empty"}));
}

// A new sheet is all unused slots, and a few units on it leave the others so.
TEST_F(SheetCheckTest, BlankCellsAreNoWarnings) {
  sheet_ = TemplateSheet();
  EXPECT_TRUE(Check().empty());
  std::vector<int> all(kSpriteCount);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(blank_, all);

  sheet_.Cell(0, 10, 10) = kBlack;
  sheet_.Cell(5, 63, 63) = kGrey;
  for (std::int32_t y = 0; y < 64; ++y) { // one colour all over is blank, whatever colour
    for (std::int32_t x = 0; x < 64; ++x) {
      sheet_.Cell(9, x, y) = kGreen;
    }
  }
  MaskCell(80, 63, 0) = kWhite; // a marked key pixel is drawn
  EXPECT_TRUE(Check().empty());
  all.erase(std::remove_if(all.begin(), all.end(),
                           [](int sprite) { return sprite == 0 || sprite == 5 || sprite == 80; }),
            all.end());
  EXPECT_EQ(blank_, all);
}

// The check and the conversion see the same pixels: a sprite has no rows
// exactly when its cell is blank or everything drawn in it vanishes.
TEST_F(SheetCheckTest, BlankAndEmptiedCellsAreTheSpritesWithoutRows) {
  for (const std::uint32_t seed : {7U, 8U}) {
    const test::RandomSheet random = test::MakeRandomSheet(seed, seed % 2 == 0);
    sheet_ = random.sheet;
    mask_ = random.mask;
    std::set<int> empty;
    for (const std::string& warning : Check()) {
      if (warning.ends_with(" empty")) {
        empty.insert(std::stoi(warning));
      }
    }
    EXPECT_FALSE(blank_.empty()) << "seed " << seed;
    empty.insert(blank_.begin(), blank_.end());
    const SpriteFile generated =
        GenerateSpriteFile(unitsPath_, mask_ ? folder_.File("units_mask.bmp") : "", {});
    std::set<int> rowless;
    for (int i = 0; i < kSpriteCount; ++i) {
      if (generated.sprites[static_cast<std::size_t>(i)].rows.empty()) {
        rowless.insert(i);
      }
    }
    EXPECT_EQ(empty, rowless) << "seed " << seed;
  }
}

// A grid off by some pixels gives one warning that says how far, instead of
// one per cell about pieces of line; sheets without such a grid give none.
TEST_F(SheetCheckTest, GridLinesAtAnotherOffsetAreOneWarning) {
  UnitsSheet drawn;
  DrawEveryCell(drawn);
  drawn.Cell(40, 10, 10) = kNearMagenta; // would be a warning of its own
  UnitsSheet painted = drawn;            // two lines painted over between crossings
  for (std::int32_t i = 200; i < 250; ++i) {
    painted.Pixels().At(130, i) = kWhite;
    painted.Pixels().At(i, 325) = kWhite;
  }
  const Picture blankSheet = TemplateSheet().Pixels();

  UnitsSheet noGrid(586, 586, kWhite, kWhite);
  std::mt19937 random(5);
  std::uniform_int_distribution<std::int32_t> coordinate(0, 585);
  for (int i = 0; i < 400; ++i) {
    noGrid.Pixels().At(coordinate(random), coordinate(random)) = kBlack;
  }

  struct Case {
    const char* what;
    Picture picture;
    const char* grid; // the warning; "" for none
  };
  std::vector<Case> cases = {
      {"right 1", Moved(drawn.Pixels(), 1, 0, kWhite), "grid 1,0"},
      {"down 1", Moved(drawn.Pixels(), 0, 1, kWhite), "grid 0,1"},
      {"right and down 1", Moved(drawn.Pixels(), 1, 1, kWhite), "grid 1,1"},
      {"left 1: the lines at 64, 129, ...", Moved(drawn.Pixels(), -1, 0, kWhite), "grid -1,0"},
      {"left 3, up 2", Moved(drawn.Pixels(), -3, -2, kBlack), "grid -3,-2"},
      {"right 32, down 32", Moved(drawn.Pixels(), 32, 32, kWhite), "grid 32,32"},
      {"a blank sheet right 2", Moved(blankSheet, 2, 0, kMagenta), "grid 2,0"},
      {"in a larger picture with a border", Moved(drawn.Pixels(), 4, 4, kWhite, 600, 600),
       "grid 4,4"},
      {"lines painted over", Moved(painted.Pixels(), 1, 0, kWhite), "grid 1,0"},
      {"in place", drawn.Pixels(), ""},
      {"in place, lines painted over", painted.Pixels(), ""},
      {"a blank sheet", blankSheet, ""},
      {"a blank sheet in a larger picture", Moved(blankSheet, 0, 0, kWhite, 650, 650), ""},
      {"one colour", Picture(586, 586, kMagenta), ""},
      {"no grid", noGrid.Pixels(), ""},
  };
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    cases.push_back({"random sheet", test::MakeRandomSheet(seed, false).sheet.Pixels(), ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet_.Pixels() = c.picture;
    mask_.reset();
    const std::vector<std::string> warnings = Check();
    if (*c.grid == '\0') {
      for (const std::string& warning : warnings) {
        EXPECT_FALSE(warning.starts_with("grid")) << warning;
      }
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{c.grid});
      EXPECT_TRUE(blank_.empty());
    }
  }

  // The mask's size still comes first.
  sheet_.Pixels() = Moved(drawn.Pixels(), 1, 0, kWhite);
  mask_.emplace(586, 590, kBlack);
  EXPECT_EQ(Check(), (std::vector<std::string>{"mask 586x590 sheet 586x586", "grid 1,0"}));
}

// sheet with its grid column at x (or line at y, when column is false) drawn
// at to instead; the grid line at from keeps its colour when keep.
Picture WithGridLineAt(const UnitsSheet& sheet, bool column, std::int32_t from, std::int32_t to,
                       bool keep = false) {
  Picture picture = sheet.Pixels();
  for (std::int32_t i = 0; i < picture.Width(); ++i) {
    Rgb24& was = column ? picture.At(from, i) : picture.At(i, from);
    Rgb24& now = column ? picture.At(to, i) : picture.At(i, to);
    const Rgb24 line = was;
    if (!keep) {
      was = now; // the cells' own colour where the line was
    }
    now = line;
  }
  return picture;
}

// A single grid line drawn a pixel or two aside puts its colour into each
// cell it crosses, while the rest of the grid is in place.
TEST_F(SheetCheckTest, GridLineDrawnInsideTheCellsIsAnError) {
  UnitsSheet drawn;
  DrawEveryCell(drawn);
  UnitsSheet columnOfGridColour = drawn; // cells of the lines' colour: no drawn line
  for (int row = 0; row < 9; ++row) {
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        columnOfGridColour.Cell(9 * row + 4, x, y) = kBlack;
      }
    }
  }
  const Picture bothMoved = [&] {
    UnitsSheet sheet = drawn;
    sheet.Pixels() = WithGridLineAt(drawn, true, 65, 66);
    return WithGridLineAt(sheet, false, 130, 132);
  }();

  struct Case {
    const char* what;
    Picture picture;
    std::vector<std::string> aside;
  };
  std::vector<Case> cases = {
      {"column 65 drawn at 66", WithGridLineAt(drawn, true, 65, 66), {"aside x66"}},
      {"column 65 drawn at 64", WithGridLineAt(drawn, true, 65, 64), {"aside x64"}},
      {"line 130 drawn at 132", WithGridLineAt(drawn, false, 130, 132), {"aside y132"}},
      {"column 520 drawn at 522, past the probed middle",
       WithGridLineAt(drawn, true, 520, 522),
       {"aside x522"}},
      {"a second line beside line 65", WithGridLineAt(drawn, false, 65, 67, true), {"beside y67"}},
      {"a column and a line", bothMoved, {"aside x66", "aside y132"}},
      {"in place", drawn.Pixels(), {}},
      {"a blank sheet", TemplateSheet().Pixels(), {}},
      {"a column of cells in the lines' colour", columnOfGridColour.Pixels(), {}},
      {"one colour", Picture(586, 586, kBlack), {}},
  };
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    cases.push_back({"random sheet", test::MakeRandomSheet(seed, false).sheet.Pixels(), {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineWarnings(c.picture), c.aside);
  }
}

// Lines that units carry in the grid's colour, a ground line or a border,
// are theirs: near a grid line in place such a line is a note (it might be
// a second grid line), farther off nothing at all. Only a grid line missing
// from its place and drawn aside is an error.
TEST_F(SheetCheckTest, LinesInTheGridsColourBelongToTheUnitsUnlessTheGridLineIsMissing) {
  UnitsSheet drawn;
  DrawEveryCell(drawn);
  // In every cell of cell row `row` (or column), a line across the cell at
  // y (or down it at x) in colour.
  const auto withLines = [&](bool column, int rowOrColumn, std::int32_t at, Rgb24 colour) {
    UnitsSheet sheet = drawn;
    for (int other = 0; other < 9; ++other) {
      const int sprite = column ? 9 * other + rowOrColumn : 9 * rowOrColumn + other;
      for (std::int32_t i = 0; i < 64; ++i) {
        (column ? sheet.Cell(sprite, at, i) : sheet.Cell(sprite, i, at)) = colour;
      }
    }
    return sheet;
  };
  const Rgb24 brown{.blue = 20, .green = 60, .red = 120};
  // Line 325 (below cell row 4) missing, the ground line 1 above it left.
  const Picture groundLineGridMissing = [&] {
    Picture picture = withLines(false, 4, 63, kBlack).Pixels();
    for (std::int32_t x = 1; x < 585; ++x) {
      if (!IsGridLine(x)) {
        picture.At(x, 325) = kWhite;
      }
    }
    return picture;
  }();

  struct Case {
    const char* what;
    Picture picture;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a row of units each with a full-width ground line in the grid's colour 1 pixel above "
       "the grid line, grid intact",
       withLines(false, 4, 63, kBlack).Pixels(),
       {"beside y324"}},
      {"ground lines 3 pixels above the grid line",
       withLines(false, 4, 61, kBlack).Pixels(),
       {"beside y322"}},
      {"ground lines 4 pixels above the grid line", withLines(false, 4, 60, kBlack).Pixels(), {}},
      {"ground lines 24 pixels from the grid", withLines(false, 4, 40, kBlack).Pixels(), {}},
      {"a line through the middle of the units", withLines(false, 4, 32, kBlack).Pixels(), {}},
      {"a column of units each with a border 2 pixels right of the grid column",
       withLines(true, 1, 1, kBlack).Pixels(),
       {"beside x67"}},
      {"borders 24 pixels from the grid", withLines(true, 1, 23, kBlack).Pixels(), {}},
      {"ground lines of another colour 1 pixel above the grid line",
       withLines(false, 4, 63, brown).Pixels(),
       {}},
      {"ground lines 1 pixel above a grid line that is missing",
       groundLineGridMissing,
       {"aside y324"}},
      {"line 325 moved 24 pixels up", WithGridLineAt(drawn, false, 325, 301), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineWarnings(c.picture), c.lines);
  }
}

// Failures are the conversion's, number, source and text alike.
// The conversion's errors, each with the path of the file it is about as
// its source: also the platform's, which the conversion gives the program's
// title (a missing sheet, a folder where the mask belongs).
TEST_F(SheetCheckTest, UnreadableFilesFailAsInTheConversionNamingTheFile) {
  const std::string maskPath = folder_.File("units_mask.bmp");
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"missing sheet", [] {}, unitsPath_},
      {"short sheet",
       [&] { test::WriteBytes(unitsPath_, std::vector<std::byte>(1000, std::byte{'B'})); },
       unitsPath_},
      {"sheet of 32 bits",
       [&] { test::WriteBitmap(unitsPath_, sheet_.Pixels(), {.bitCount = 32}); }, unitsPath_},
      {"small mask",
       [&] {
         test::WriteBitmap(unitsPath_, sheet_.Pixels());
         test::WriteBitmap(maskPath, Picture(600, 585, kBlack));
       },
       maskPath},
      {"folder for the mask",
       [&] {
         test::WriteBitmap(unitsPath_, sheet_.Pixels());
         std::filesystem::create_directory(maskPath);
       },
       maskPath},
  };
  for (const auto& [name, make, source] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::remove(unitsPath_);
    std::filesystem::remove_all(maskPath);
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
    EXPECT_EQ(checking->Number(), converting->Number());
    EXPECT_EQ(checking->Description(), converting->Description());
    EXPECT_EQ(checking->Source(), source);
  }
}

} // namespace
} // namespace tamblor

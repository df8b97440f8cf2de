/*
 * Tests the check subcommand of tamblor-cli through its output. The output opens with a line
 * naming the mask beside the sheet, or where it would be, then gives one finding per line headed
 * error or note, a line of blank cells, and a closing count of errors and notes. Each test writes
 * a sheet built from the fixture's one-pixel-per-cell UnitsSheet into a temporary folder, runs the
 * command and compares the exit code and text. Errors give exit 1; notes do so only with --strict.
 * SheetFindingLine, SeverityOf and SheetWarningText are also checked directly, and the installed
 * sample sheet and its unpacked copy must pass.
 */
#include "cli/CliRunner.h"
#include "command/SheetCheckText.h"
#include "spritefile/SpriteFile.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::RunTamblorCli;

class CheckCommandTest : public ::testing::Test {
protected:
  CheckCommandTest() {
    // Every cell gets a black pixel at 32, 32, so no cell is blank unless a test paints over that
    // pixel.
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet_.Cell(i, 32, 32) = kBlack;
    }
  }

  // The first line of check's output when no mask is beside the sheet.
  [[nodiscard]] std::string NoMaskLine() const {
    return "Mask: none (a mask would be " + maskPath_ + ")\n";
  }

  // Declared before the paths, which are built from it in declaration order.
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  std::string maskPath_ = folder_.File("units_mask.bmp");
  test::UnitsSheet sheet_;
};

TEST_F(CheckCommandTest, CleanSheetExitsZero) {
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  // A clean sheet with no mask prints only the mask line and the count.
  EXPECT_EQ(run.out, "Mask: none (a mask would be " + maskPath_ + ")\n0 errors, 0 notes.\n");
  EXPECT_EQ(run.err, "");
}

// A new sheet from the template passes; its unused cells are listed on one
// line, in ranges, and stay so around a few units.
TEST_F(CheckCommandTest, BlankCellsAreListedNotWarnedAbout) {
  const Rgb24 magenta{.blue = 255, .green = 0, .red = 255};
  // No unit is drawn in any cell, so all of units 0 to 80 show as blank on one line, with no error
  // or note.
  test::UnitsSheet blank(586, 586, magenta, Rgb24{.blue = 128, .green = 128, .red = 128});
  test::WriteBitmap(unitsPath_, blank.Pixels());
  test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Mask: none (a mask would be " + maskPath_ +
                         ")\nBlank cells (no unit drawn): 0-80\n0 errors, 0 notes.\n");
  EXPECT_EQ(run.err, "");

  // Drawing in six cells splits the blank list: a run such as 7 to 78 becomes 7-78, and lone
  // numbers stay single.
  for (const int sprite : {0, 1, 2, 4, 6, 79}) {
    blank.Cell(sprite, 20, 20) = kBlack;
  }
  test::WriteBitmap(unitsPath_, blank.Pixels());
  run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Mask: none (a mask would be " + maskPath_ +
                         ")\nBlank cells (no unit drawn): 3, 5, 7-78, 80\n0 errors, 0 notes.\n");
}

TEST_F(CheckCommandTest, WarnsCellByCellWithTheMaskBesideTheSheet) {
  // White replaces the cell's only black pixel, so unit 3 ends up listed as blank rather than
  // warned about.
  sheet_.Cell(3, 32, 32) = kWhite;
  // Both pixels are magenta or close to it, so one error counts 2 pixels and names the first, at x
  // 5.
  sheet_.Cell(10, 5, 10) = Rgb24{.blue = 250, .green = 5, .red = 252};
  sheet_.Cell(10, 6, 10) = Rgb24{.blue = 255, .green = 0, .red = 255};
  sheet_.Cell(20, 31, 32) = kBlack; // the key colour at 32 between black pixels ...
  sheet_.Cell(20, 32, 32) = kWhite;
  sheet_.Cell(20, 33, 32) = kBlack;
  sheet_.Cell(21, 31, 32) = kBlack; // ... and the same in cell 21, which the mask keeps
  sheet_.Cell(21, 32, 32) = kWhite;
  sheet_.Cell(21, 33, 32) = kBlack;
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  test::Picture mask(586, 600, kBlack); // found by name, and taller than the sheet
  // x 1 + 65 * 3 + 32 = 228 and y 1 + 65 * 2 + 32 = 163 is pixel 32, 32 of the cell at row 2,
  // column 3. That is unit 21, whose key-coloured hole the mark keeps, so only unit 20 gets a
  // note.
  mask.At(1 + 65 * 3 + 32, 1 + 65 * 2 + 32) = kWhite;
  test::WriteBitmap(maskPath_, mask);

  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  // One error (unit 10) and two notes (mask size, unit 20). Unit 10's pixel lies at sheet x 1 + 65
  // + 5 = 71, y 1 + 65 + 10 = 76, and unit 20's at 1 + 130 + 32 = 163.
  EXPECT_EQ(
      run.out,
      "Mask: " + maskPath_ + "\n" + "note: mask " + maskPath_ +
          ": 586 x 600 pixels, but the sheet is 586 x 586; both are read from their "
          "top-left corner, so a mark counts where it lies over the same pixel of the sheet, "
          "and nothing past the first 586 x 586 is used. If the mask was drawn for a sheet "
          "placed elsewhere, save it at the sheet's size\n"
          "error: unit 10 (row 1, column 1): 2 pixels of magenta or a colour close to it turn "
          "transparent in the game; the first, red 252, green 5, blue 250, at x 5, y 10 in "
          "the cell (sheet x 71, y 76). Save them as another colour, or mark them in the "
          "mask to keep them.\n"
          "note: unit 20 (row 2, column 2): 1 pixel of the cell's key colour (the colour of "
          "its top-left pixel, which is made transparent) inside the unit vanishes; the "
          "first, red 255, green 255, blue 255, at x 32, y 32 in the cell (sheet x 163, y "
          "163). Save it as another colour, or mark it in the mask to keep it.\n"
          "Blank cells (no unit drawn): 3\n"
          "1 error, 2 notes.\n");
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp", "units_mask.bmp"}));
}

// Everything drawn vanishes: one warning says so, not two.
TEST_F(CheckCommandTest, CellThatComesOutEmptyIsOneWarning) {
  // The cell's only drawn pixel is near magenta, so the error adds that the sprite comes out empty
  // and the cell is not also listed as blank. Its place is sheet x 1 + 65 * 4 + 32 = 293, y 33.
  sheet_.Cell(4, 32, 32) = Rgb24{.blue = 251, .green = 4, .red = 250};
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "Mask: none (a mask would be " + maskPath_ +
                ")\n"
                "error: unit 4 (row 0, column 4): 1 pixel of magenta or a colour close to it "
                "turns transparent in the game; the first, red 250, green 4, blue 251, "
                "at x 32, y 32 in the cell (sheet x 293, y 33). Save it as another "
                "colour, or mark it in the mask to keep it. Nothing else is drawn in this "
                "cell, so its sprite comes out empty.\n"
                "1 error, 0 notes.\n");
}

TEST_F(CheckCommandTest, GridAtAnotherOffsetIsOneWarning) {
  struct Case {
    std::int32_t right;
    std::int32_t down;
    const char* text;
  };
  const Case cases[] = {
      {1, 0,
       "1 pixel right of and 0 pixels below where they are read (columns and lines 0, 65, 130, "
       "... from the picture's top-left pixel), so every cell would take in a piece of grid "
       "line: move the picture 1 pixel left."},
      {-1, -2,
       "1 pixel left of and 2 pixels above where they are read (columns and lines 0, 65, 130, "
       "... from the picture's top-left pixel), so every cell would take in a piece of grid "
       "line: move the picture 1 pixel right and 2 pixels down."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Pixels that shift in from outside the sheet are left white.
    test::Picture moved(586, 586, kWhite);
    for (std::int32_t y = 0; y < 586; ++y) {
      for (std::int32_t x = 0; x < 586; ++x) {
        // Each pixel comes from c.right columns to the left and c.down lines up, so positive
        // values move the picture right and down.
        const std::int32_t fromX = x - c.right;
        const std::int32_t fromY = y - c.down;
        if (fromX >= 0 && fromX < 586 && fromY >= 0 && fromY < 586) {
          moved.At(x, y) = sheet_.Pixels().At(fromX, fromY);
        }
      }
    }
    test::WriteBitmap(unitsPath_, moved);
    const test::CliRun run = RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(run.exitCode, 1);
    // A misplaced grid gives one error and no finding for any cell.
    EXPECT_EQ(run.out, "Mask: none (a mask would be " + maskPath_ +
                           ")\nerror: grid: the grid lines are " + c.text +
                           " The cells are not checked one by one until the grid is in place.\n"
                           "1 error, 0 notes.\n");
  }
}

TEST_F(CheckCommandTest, GridLineDrawnInsideTheCellsSaysWhereItBelongs) {
  struct Case {
    bool column;
    std::int32_t from;
    std::int32_t to;
    const char* text;
  };
  const Case cases[] = {
      {true, 65, 66,
       "a grid line runs down column x 66, 1 pixel right of the grid's column x 65, inside the "
       "cells of column 1: they would take it in as part of their units (the grid is read at x "
       "0, 65, 130, ... 585). Move it to x 65."},
      {false, 130, 128,
       "a grid line runs along line y 128, 2 pixels above the grid's line y 130, inside the "
       "cells of row 1: they would take it in as part of their units (the grid is read at y 0, "
       "65, 130, ... 585). Move it to y 130."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::Picture moved = sheet_.Pixels();
    // Swapping the two columns or lines along all 586 pixels moves the grid line from 65 to 66, or
    // from 130 to 128, and moves the cell pixels the other way.
    for (std::int32_t i = 0; i < 586; ++i) {
      // A column case picks pixel i of columns from and to; a line case picks pixel i of lines
      // from and to.
      Rgb24& was = c.column ? moved.At(c.from, i) : moved.At(i, c.from);
      Rgb24& now = c.column ? moved.At(c.to, i) : moved.At(i, c.to);
      std::swap(was, now); // as a line dragged aside in a picture editor
    }
    test::WriteBitmap(unitsPath_, moved);
    const test::CliRun run = RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(run.exitCode, 1);
    // Column 1's cells span x 66 to 129, so a line at 66 lies inside them; the error must stand on
    // a line of its own.
    EXPECT_NE(run.out.find("\nerror: grid: " + std::string(c.text) + "\n"), std::string::npos)
        << run.out;
  }
}

// Notes of one kind on many cells are one line that lists the units as
// --hide takes them; errors stay a line per cell, each with its own place.
TEST_F(CheckCommandTest, NotesOfOneKindShareALineThatListsTheUnits) {
  // Units 36 to 44 make up all of row 4, and 50 is one more; each gets one hole.
  for (const int sprite : {36, 37, 38, 39, 40, 41, 42, 43, 44, 50}) {
    sheet_.Cell(sprite, 31, 32) = kBlack; // the key colour at 32 between black pixels
    sheet_.Cell(sprite, 32, 32) = kWhite;
    sheet_.Cell(sprite, 33, 32) = kBlack;
  }
  // The key colour at x 21 and 22, between these two pixels, adds two more, so the note counts 9 +
  // 3 = 12.
  sheet_.Cell(50, 20, 40) = kBlack; // and two more pixels of it in unit 50
  sheet_.Cell(50, 23, 40) = kBlack;
  const Rgb24 nearMagenta{.blue = 250, .green = 5, .red = 252};
  sheet_.Cell(5, 10, 10) = nearMagenta;
  sheet_.Cell(6, 11, 12) = nearMagenta;
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  // The errors for units 5 and 6 keep their own lines and places, sheet x 1 + 325 + 10 = 336 and 1
  // + 390 + 11 = 402. The notes share one line listing 36-44, 50, which places the first in unit
  // 36 at sheet y 1 + 260 + 32 = 293.
  EXPECT_EQ(run.out,
            NoMaskLine() +
                "error: unit 5 (row 0, column 5): 1 pixel of magenta or a colour close to it "
                "turns transparent in the game; the first, red 252, green 5, blue 250, at x 10, "
                "y 10 in the cell (sheet x 336, y 11). Save it as another colour, or mark it in "
                "the mask to keep it.\n"
                "error: unit 6 (row 0, column 6): 1 pixel of magenta or a colour close to it "
                "turns transparent in the game; the first, red 252, green 5, blue 250, at x 11, "
                "y 12 in the cell (sheet x 402, y 13). Save it as another colour, or mark it in "
                "the mask to keep it.\n"
                "note: units 36-44, 50: 12 pixels in all of the cell's key colour (the colour of "
                "its top-left pixel, which is made transparent) inside the units vanish; the "
                "first, red 255, green 255, blue 255, at x 32, y 32 in unit 36 (sheet x 33, y "
                "293). Save them as another colour, or mark them in the mask to keep them.\n"
                "2 errors, 1 note.\n");
  EXPECT_EQ(run.exitCode, 1);
}

// A line that units carry in the grid's colour is theirs: beside a grid line
// in place it is a note, as it may be a ground line; farther off, nothing.
TEST_F(CheckCommandTest, GroundLinesInTheGridsColourAreNoError) {
  struct Case {
    std::int32_t cellY; // of the ground line in each unit of cell row 4
    std::string found;  // what follows the line about the mask
  };
  const Case cases[] = {
      {63, "note: grid: a line in the grid's colour runs along line y 324, 1 pixel above the "
           "grid's line y 325, inside the cells of row 4, whose grid line is in place: the cells "
           "take it in as part of their units, which is right for a ground line or a border "
           "drawn on purpose. If it is a second grid line, paint it over in the colours of the "
           "cells around it.\n0 errors, 1 note.\n"},
      {40, "0 errors, 0 notes.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellY);
    // A copy, so each case starts from the fixture's sheet.
    test::UnitsSheet sheet = sheet_;
    // Each unit of cell row 4 gets a line across its 64 pixels at cellY.
    for (int sprite = 36; sprite <= 44; ++sprite) {
      for (std::int32_t x = 0; x < 64; ++x) {
        sheet.Cell(sprite, x, c.cellY) = kBlack;
      }
    }
    test::WriteBitmap(unitsPath_, sheet.Pixels());
    const test::CliRun run = RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, NoMaskLine() + c.found);
  }
}

TEST_F(CheckCommandTest, MaskNamedInAnotherLetterCaseIsAWarning) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file systems ignore letter case: such a mask is found and used";
#else
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  // Where letter case counts, this name does not match units_mask.bmp, so check reports it as an
  // error instead of using it.
  const std::string other = folder_.File("Units_Mask.BMP");
  test::WriteBitmap(other, test::Picture(586, 586, kBlack));
  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Mask: none (a mask would be " + maskPath_ + ")\nerror: mask " + other +
                         ": not used, since letter case counts in file names here; rename it "
                         "units_mask.bmp to use it\n1 error, 0 notes.\n");
#endif
}

// convert's errors, and every one names the file it is about: also the
// platform's, which convert gives the program's title.
TEST_F(CheckCommandTest, UnreadableSheetsFailAsConvertDoesNamingTheFile) {
  test::WriteBytes(folder_.File("short.bmp"), std::vector<std::byte>(100, std::byte{'B'}));
  test::WriteBitmap(folder_.File("named.png"), sheet_.Pixels());
  // A folder under a sheet's name, and a folder where a readable sheet's mask would be, must each
  // fail naming that path.
  std::filesystem::create_directory(folder_.File("folder.bmp"));
  test::WriteBitmap(folder_.File("masked.bmp"), sheet_.Pixels());
  std::filesystem::create_directory(folder_.File("masked_mask.bmp"));
  const std::string gone = folder_.File("gone.bmp");
  struct Case {
    std::string name;
    std::string err; // empty: convert's, word for word
  };
  const Case cases[] = {
      {"short.bmp", ""},
      {"named.png", ""},
      {"gone.bmp",
       gone + " caused an error (#53):\n" + test::ErrorText(test::os_error::kNotFound) + "\n"},
      {"folder.bmp", test::FolderError(folder_.File("folder.bmp")).MessageText() + "\n"},
      {"masked.bmp", test::FolderError(folder_.File("masked_mask.bmp")).MessageText() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::CliRun check = RunTamblorCli({"check", folder_.File(c.name)});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "");
    if (c.err.empty()) {
      const test::CliRun convert = RunTamblorCli({"convert", folder_.File(c.name)});
      EXPECT_FALSE(check.err.empty());
      EXPECT_EQ(check.err, convert.err);
      // rfind at position 0 can match only at the start, so this checks that the error begins by
      // naming the file.
      EXPECT_EQ(check.err.rfind(folder_.File(c.name) + " caused an error (#", 0), 0U) << check.err;
    } else {
      EXPECT_EQ(check.err, c.err);
    }
  }
  // Nothing is created or removed; gone.bmp stays absent.
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"folder.bmp", "masked.bmp", "masked_mask.bmp", "named.png",
                                      "short.bmp"}));
}

// Errors fail the check; notes (key-coloured holes, often meant) fail it
// only with --strict. The counts of both end the output either way.
TEST_F(CheckCommandTest, OnlyErrorsFailUnlessStrict) {
  // White at 32, 32 between two black pixels is the key colour inside a unit, which gives a note.
  const auto holeIn = [&](int sprite) { // the key colour between two black pixels
    sheet_.Cell(sprite, 31, 32) = kBlack;
    sheet_.Cell(sprite, 32, 32) = kWhite;
    sheet_.Cell(sprite, 33, 32) = kBlack;
  };
  const Rgb24 nearMagenta{.blue = 250, .green = 5, .red = 252};
  struct Case {
    const char* what;
    std::function<void()> draw;
    const char* summary;
    int exitCode;
    int strictExitCode;
  };
  // The cases add up in order. The second hole joins the first on one note line, and a single
  // pixel at 200, 67 is no line. A full row at y 67 adds a line note, and a near-magenta pixel
  // adds the one error that fails even without --strict.
  const std::vector<Case> cases = {
      {"clean", [] {}, "0 errors, 0 notes.", 0, 0},
      {"one hole", [&] { holeIn(5); }, "0 errors, 1 note.", 0, 1},
      {"two holes: one line", [&] { holeIn(6); }, "0 errors, 1 note.", 0, 1},
      {"and a line beside a grid line", [&] { sheet_.Pixels().At(200, 67) = kBlack; },
       "0 errors, 1 note.", 0, 1}, // not across the sheet: no line
      {"across the sheet",
       [&] {
         for (std::int32_t x = 0; x < 586; ++x) {
           sheet_.Pixels().At(x, 67) = kBlack; // 2 pixels below line 65
         }
       },
       "0 errors, 2 notes.", 0, 1},
      {"and near magenta", [&] { sheet_.Cell(7, 10, 10) = nearMagenta; }, "1 error, 2 notes.", 1,
       1},
  };
  for (const Case& c : cases) { // each adds to the sheet of the one before
    SCOPED_TRACE(c.what);
    c.draw();
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
    const test::CliRun run = RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.out.ends_with(std::string("\n") + c.summary + "\n")) << run.out;
    const test::CliRun strict = RunTamblorCli({"check", "--strict", unitsPath_});
    EXPECT_EQ(strict.exitCode, c.strictExitCode);
    // The same lines; the summary says when notes fail the check.
    const bool anyNote = std::string(c.summary).find(" 0 notes") == std::string::npos;
    // rfind from size - 2 skips the final newline and finds the one before the summary, so
    // everything but the summary must match. For a, newline, b, newline it keeps just a.
    EXPECT_EQ(strict.out.substr(0, strict.out.rfind('\n', strict.out.size() - 2)),
              run.out.substr(0, run.out.rfind('\n', run.out.size() - 2)));
    EXPECT_EQ(strict.out.ends_with("(--strict: notes fail the check too).\n"), anyNote)
        << strict.out;
    // Every finding's line says how much it weighs.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      // starts_with is case sensitive, so the Mask: header is not caught, while a finding that
      // lacks its error or note prefix is.
      if (line.starts_with("unit") || line.starts_with("mask") || line.starts_with("grid")) {
        ADD_FAILURE() << "no severity: " << line;
      }
    }
  }
}

TEST(SheetFindingLineTest, StartsWithTheSeverityOfItsKind) {
  struct Case {
    SheetWarningKind kind;
    const char* start;
  };
  // Grid placement and near-magenta pixels are errors; mask size, lines beside the grid and
  // key-colour holes are notes.
  const Case cases[] = {
      {SheetWarningKind::MaskSize, "note: mask units_mask.bmp: "},
      {SheetWarningKind::GridOffset, "error: grid: "},
      {SheetWarningKind::GridLineAside, "error: grid: "},
      {SheetWarningKind::LineBesideGrid, "note: grid: "},
      {SheetWarningKind::NearMagenta, "error: unit 12 (row 1, column 3): "},
      {SheetWarningKind::KeyColourInside, "note: unit 12 (row 1, column 3): "},
  };
  for (const Case& c : cases) {
    // Fields a kind does not use are filled too, so one warning serves every case.
    SheetWarning warning;
    warning.kind = c.kind;
    warning.sprite = 12;
    warning.cellRow = 1;
    warning.cellColumn = 3;
    warning.count = 2;
    warning.gridRight = 1;
    warning.lineAt = 64;
    const std::string line = SheetFindingLine(warning, "units_mask.bmp");
    EXPECT_EQ(line.rfind(c.start, 0), 0U) << line;
    // The page shows the same text without the word.
    EXPECT_EQ(line, std::string(SeverityWord(SeverityOf(c.kind))) + ": " +
                        SheetWarningText(warning, "units_mask.bmp"));
  }
}

// The sample sheet that the package installs, and the sheet unpacked from
// its sprite file, pass without a finding, even with --strict: a modder's
// first try shows nothing to fix.
TEST_F(CheckCommandTest, SampleSheetAndItsUnpackedSheetPass) {
#ifndef TAMBLOR_SAMPLE_FOLDER
  GTEST_SKIP() << "this build draws no sample sheet";
#else
  const std::string sample = folder_.File("sample.bmp");
  // The mask is copied under the sample's name plus _mask, so check finds it beside sample.bmp.
  std::filesystem::copy_file(TAMBLOR_SAMPLE_FOLDER "/units.bmp", sample);
  std::filesystem::copy_file(TAMBLOR_SAMPLE_FOLDER "/units_mask.bmp",
                             folder_.File("sample_mask.bmp"));
  const test::TempFolder unpacked;
  const std::string unpackedSheet = unpacked.File("units.bmp");
  // convert must leave Static.spr beside the sample; unpack then turns it back into a sheet in a
  // folder of its own, where no mask lies.
  ASSERT_EQ(RunTamblorCli({"convert", sample}).exitCode, 0);
  ASSERT_EQ(RunTamblorCli({"unpack", folder_.File("Static.spr"), unpackedSheet}).exitCode, 0);
  for (const std::string& sheet : {sample, unpackedSheet}) {
    SCOPED_TRACE(sheet);
    const test::CliRun run = RunTamblorCli({"check", sheet});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.find("error: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("note: "), std::string::npos) << run.out;
    // Passing means no finding line at all and both counts at zero.
    EXPECT_TRUE(run.out.ends_with("\n0 errors, 0 notes.\n")) << run.out;
    EXPECT_EQ(RunTamblorCli({"check", "--strict", sheet}).exitCode, 0);
  }
#endif
}

} // namespace
} // namespace tamblor

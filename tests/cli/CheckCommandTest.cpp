/*
 * Runs the tamblor-cli check subcommand on sheets written to a temporary folder and compares its
 * exit code, output and error streams. The fixture starts from a sheet with one black pixel in
 * every cell, so each cell holds a unit. Tests then change cells, add a mask named after the
 * sheet, write unreadable files or leave out the path. Warnings make the exit code 1 and a missing
 * path makes it 2 with the usage text. A sheet that cannot be read fails with the same error text
 * as convert.
 */
#include "cli/CliRunner.h"
#include "spritefile/SpriteFile.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::RunTamblorCli;

class CheckCommandTest : public ::testing::Test {
protected:
  CheckCommandTest() {
    // A black pixel at the centre of each cell keeps every cell from counting as empty.
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet_.Cell(i, 32, 32) = kBlack;
    }
  }

  // folder_ is declared first because the paths below are built from it, and members initialize in
  // declaration order.
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  std::string maskPath_ = folder_.File("units_mask.bmp");
  test::UnitsSheet sheet_;
};

TEST_F(CheckCommandTest, CleanSheetExitsZero) {
  test::WriteBitmap(unitsPath_, sheet_.Pixels());
  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "No warnings.\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CheckCommandTest, WarnsCellByCellWithTheMaskBesideTheSheet) {
  sheet_.Cell(3, 32, 32) = kWhite;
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
  // Cells start at 1 + 65 times their column or row, so this marks pixel 32, 32 of the cell at row
  // 2, column 3, which is unit 21. Unit 20 stays unmarked and is warned about.
  mask.At(1 + 65 * 3 + 32, 1 + 65 * 2 + 32) = kWhite;
  test::WriteBitmap(maskPath_, mask);

  const test::CliRun run = RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  // The mask-size line counts among the 4 warnings, with the three cells. Unit 10's place is 1 +
  // 65 + 5 = 71 across and 1 + 65 + 10 = 76 down.
  EXPECT_EQ(run.out,
            "mask " + maskPath_ +
                ": 586 x 600 pixels, the sheet 586 x 586; both are read from their top-left "
                "corner\n"
                "sprite 3 (row 0, column 3): empty cell: no pixel stays visible\n"
                "sprite 10 (row 1, column 1): 2 pixels near magenta, not the key colour, pack to "
                "the transparent word 0x7C1F and vanish; the first at x 5, y 10 in the cell "
                "(sheet x 71, y 76)\n"
                "sprite 20 (row 2, column 2): 1 pixel of the key colour inside the picture "
                "vanishes; the first at x 32, y 32 in the cell (sheet x 163, y 163)\n"
                "4 warnings.\n");
  // check writes no file beside the sheet.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp", "units_mask.bmp"}));
}

TEST_F(CheckCommandTest, UnreadableSheetsFailAsConvertDoes) {
  test::WriteBytes(folder_.File("short.bmp"), std::vector<std::byte>(100, std::byte{'B'}));
  test::WriteBitmap(folder_.File("named.png"), sheet_.Pixels());
  // A 100-byte file of 'B's, a missing file and a BMP under a .png name must each fail.
  for (const std::string name : {"short.bmp", "gone.bmp", "named.png"}) {
    SCOPED_TRACE(name);
    const test::CliRun check = RunTamblorCli({"check", folder_.File(name)});
    const test::CliRun convert = RunTamblorCli({"convert", folder_.File(name)});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_FALSE(check.err.empty());
    EXPECT_EQ(check.err, convert.err);
  }
  // Neither command creates the missing file.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"named.png", "short.bmp"}));
}

TEST_F(CheckCommandTest, UsageNamesEverySubcommand) {
  const test::CliRun run = RunTamblorCli({"check"});
  // check with no sheet path exits 2 and prints the usage on the error stream.
  EXPECT_EQ(run.exitCode, 2);
  for (const char* usage :
       {"Usage: tamblor-cli convert [--height N] [--hide LIST] [--backup MODE] UNITS_PATH\n",
        "       tamblor-cli inspect FILE [--json]\n",
        "       tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]\n",
        "       tamblor-cli check UNITS_PATH\n"}) {
    EXPECT_NE(run.err.find(usage), std::string::npos) << usage;
  }
  const test::CliRun help = RunTamblorCli({"--help"});
  for (const char* name : {"convert", "inspect", "preview", "check"}) {
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
  const test::CliRun inspectHelp = RunTamblorCli({"inspect", "--help"});
  EXPECT_NE(inspectHelp.out.find("Exit 0 when the file reads and every rule holds, 1 when a rule "
                                 "fails"),
            std::string::npos);
  const test::CliRun previewHelp = RunTamblorCli({"preview", "--help"});
  EXPECT_NE(previewHelp.out.find("half pure green"), std::string::npos);
}

} // namespace
} // namespace tamblor

/*
 * Runs the built tamblor-cli's inspect command on sprite files written in a temporary folder and
 * checks its text report, its JSON report and its errors. The fixture writes one file, Static.spr,
 * and each test writes it either whole from the worked example file or with single table entries
 * overwritten before running the command. The tests show that exit 0 means every one of the nine
 * checks holds, exit 1 means a check fails or the file cannot be read, and a failing check is
 * named together with the sprite and entries behind it.
 */
#include "cli/CliRunner.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <system_error>

namespace tamblor {
namespace {

using test::RunTamblorCli;

class InspectCommandTest : public ::testing::Test {
protected:
  void Write(const std::vector<std::byte>& bytes) { test::WriteBytes(path_, bytes); }
  // The worked example file with its table changed at entry j.
  void WriteWithEntry(std::size_t j, std::int32_t value) {
    std::vector<std::byte> bytes = SerializeSpriteFile(test::WorkedExampleFile());
    // Each table entry is an int32 starting at byte 12, which is tableStart, so entry j begins at
    // byte 12 + 4 × j; entry 7 begins at byte 40.
    test::PutInt32(bytes, 12 + 4 * j, value);
    Write(bytes);
  }

  test::TempFolder folder_;
  // The same name that convert writes beside a sheet, so a test can inspect the tool's own output.
  std::string path_ = folder_.File("Static.spr");
};

TEST_F(InspectCommandTest, SummarisesTheFileAndExitsZeroWhenAllHolds) {
  Write(SerializeSpriteFile(test::WorkedExampleFile()));
  const test::CliRun run = RunTamblorCli({"inspect", path_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // 6119 = dataStart 1636 + closing entry 4483. The table ends at 12 + 4 × 406 = 1636, which is
  // where the data starts.
  const std::string expectedStart = path_ + ": 6119 bytes\n"
                                            "Header: indexStart 0, tableStart 12, dataStart 1636\n"
                                            "Table: 406 entries: 81 groups of five, closing entry "
                                            "4483\n\n"
                                            "Sprite  Row  Col       Size   Left    Top  Right "
                                            "Bottom  dataSize   Rows  Words  Flagged\n"
                                            "     0    0    0    64 x 64     30     62     34     "
                                            "64        38      2      6        2\n"
                                            "     1    0    1    64 x 64     64     64      0     "
                                            "64        10      0      0        0\n";
  EXPECT_EQ(run.out.substr(0, expectedStart.size()), expectedStart);
  // Sprites sit nine to a row, so the last one, 80, is at row 8, column 8.
  EXPECT_NE(run.out.find("\n    80    8    8    64 x 64"), std::string::npos);
  EXPECT_NE(run.out.find("  ok      groups: "), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\nAll 9 checks hold.\n"));
}

// Converts a random sheet into path_ with the tool itself; the " 64 x 1024 " match shows that the
// --height option reached the sprites.
TEST_F(InspectCommandTest, EveryFileTheToolWritesPasses) {
  const test::RandomSheet random = test::MakeRandomSheet(11, false);
  const std::string unitsPath = folder_.File("units.bmp");
  test::WriteBitmap(unitsPath, random.sheet.Pixels());
  ASSERT_EQ(RunTamblorCli({"convert", "--height", "1024", "--hide", "0-40", unitsPath}).exitCode,
            0);
  const test::CliRun run = RunTamblorCli({"inspect", path_});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find(" 64 x 1024 "), std::string::npos);
}

TEST_F(InspectCommandTest, NamesTheRuleThatFailsAndExitsOne) {
  // Entry 7 is in unit 1's group, entries 5 to 9, whose first entry is 83, so the groups rule
  // fails for that unit and for no other.
  WriteWithEntry(7, 84);
  const test::CliRun run = RunTamblorCli({"inspect", path_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\n  FAILED  groups: the table is one group of five equal entries per "
                         "record, then the closing entry\n          unit 1: entry 7 is 84, "
                         "entry 5 is 83\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("\n1 of 9 checks fail.\n"));
}

TEST_F(InspectCommandTest, JsonHoldsTheSameForScripts) {
  std::vector<std::byte> bytes = SerializeSpriteFile(test::WorkedExampleFile());
  // The file grows to 6123 bytes, and the closing entry is raised by the same 4 bytes to 4487;
  // even so, the closing check still fails.
  bytes.insert(bytes.end(), 4, std::byte{0}); // bytes after the last record
  test::PutInt32(bytes, 12 + 4 * 405, 4483 + 4);
  // Entry 2 lies in unit 0's group, entries 0 to 4, whose first entry is 0, so this breaks group
  // 0.
  test::PutInt32(bytes, 12 + 4 * 2, 1); // and an unequal group
  Write(bytes);
  const test::CliRun run = RunTamblorCli({"inspect", "--json", path_});
  EXPECT_EQ(run.exitCode, 1);
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["file"], path_);
  EXPECT_EQ(json["length"], 6123);
  EXPECT_EQ(json["header"],
            (nlohmann::json{{"indexStart", 0}, {"tableStart", 12}, {"dataStart", 1636}}));
  EXPECT_EQ(json["table"],
            (nlohmann::json{{"entries", 406}, {"groups", 81}, {"closingEntry", 4487}}));
  ASSERT_EQ(json["sprites"].size(), 81U);
  EXPECT_EQ(json["sprites"][0], (nlohmann::json{{"index", 0},
                                                {"row", 0},
                                                {"column", 0},
                                                {"width", 64},
                                                {"height", 64},
                                                {"left", 30},
                                                {"top", 62},
                                                {"right", 34},
                                                {"bottom", 64},
                                                {"dataSize", 38},
                                                {"position", 1636},
                                                {"rows", 2},
                                                {"pixelWords", 6},
                                                {"flaggedWords", 2}}));
  // Sprite 40 = 4 × 9 + 4, which places it at row 4, column 4.
  EXPECT_EQ(json["sprites"][40]["row"], 4);
  EXPECT_EQ(json["sprites"][40]["column"], 4);
  EXPECT_EQ(json["allHold"], false);

  std::vector<std::string> names;
  for (const auto& check : json["checks"]) {
    names.push_back(check["name"]);
    const bool fails = check["name"] == "groups" || check["name"] == "closing";
    EXPECT_EQ(check["holds"], !fails) << check["name"];
  }
  EXPECT_EQ(names, (std::vector<std::string>{"count", "groups", "positions", "closing", "tag",
                                             "dataSize", "rowCount", "bounds", "rowSpans"}));
  EXPECT_EQ(json["checks"][1]["failures"],
            (nlohmann::json::array({{{"sprite", 0}, {"detail", "entry 2 is 1, entry 0 is 0"}}})));
  // The closing check's failure belongs to the table as a whole rather than to a sprite, so its
  // "sprite" is null.
  EXPECT_EQ(json["checks"][3]["failures"][0]["sprite"], nullptr);
}

TEST_F(InspectCommandTest, UnreadableFileShowsTheErrorAndExitsOne) {
  // A closing entry one past 4483 makes the file unreadable rather than a failing check: the run
  // exits 1 with error #515 on standard error, and --json gives the same.
  WriteWithEntry(405, 4484);
  const std::string missing = folder_.File("missing.spr");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"inspect", path_}, path_ + " caused an error (#515):\nInvalid sprite file\n"},
      {{"inspect", "--json", path_}, path_ + " caused an error (#515):\nInvalid sprite file\n"},
      {{"inspect", missing},
       missing + " caused an error (#53):\n" + test::ErrorText(test::os_error::kNotFound) + "\n"},
      {{"inspect", folder_.Path().string()},
       test::FolderError(folder_.Path().string()).MessageText() + "\n"},
  };
  // Every unreadable case writes nothing to standard output, even with --json.
  for (const auto& [args, err] : cases) {
    const test::CliRun run = RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
  }
}

} // namespace
} // namespace tamblor

/*
 * Checks that InspectSpriteFile summarises a sprite file model and reports each broken rule under
 * its own check's name. Models start from the worked example fixture and are altered in place.
 * Where a record changes size, test::CompleteTable rebuilds the offset table so that only the
 * intended rule breaks. Failing gathers the names of the checks that do not hold, and each
 * breakage case compares that set with the expected one. It also requires exactly one failure per
 * failing check, naming the expected record or -1 for the file.
 */
#include "spritefile/SpriteFileInspection.h"
#include "support/SpriteFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tamblor {
namespace {

// A set, so the order of the checks does not matter and each name counts once.
std::set<std::string> Failing(const SpriteFileInspection& inspection) {
  std::set<std::string> names;
  for (const InvariantCheck& check : inspection.checks) {
    if (!check.Holds()) {
      names.insert(check.name);
    }
  }
  return names;
}

TEST(SpriteFileInspectionTest, SummarisesEachSpriteAndTheTable) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  spriteFile.sprites[40] = test::WorkedExampleRecord();
  spriteFile.sprites[40].height = 768;
  spriteFile.sprites[40].top = 766;
  spriteFile.sprites[40].bottom = 768;
  test::CompleteTable(spriteFile);
  const SpriteFileInspection inspection = InspectSpriteFile(spriteFile);

  EXPECT_EQ(inspection.indexStart, 0);
  EXPECT_EQ(inspection.tableStart, 12);
  EXPECT_EQ(inspection.dataStart, 1636);
  // 406 = 5 × 81 + 1; groups counts the five-entry groups, one per record.
  EXPECT_EQ(inspection.entries, 406U);
  EXPECT_EQ(inspection.groups, 81U);
  // Records 0 and 40 take 83 bytes each and the 79 empty ones 55 each: 166 + 4345 = 4511.
  EXPECT_EQ(inspection.closingEntry, 2 * 83 + 79 * 55);
  EXPECT_EQ(inspection.fileLength, 1636 + 2 * 83 + 79 * 55);
  ASSERT_EQ(inspection.sprites.size(), 81U);

  const SpriteSummary& first = inspection.sprites[0];
  EXPECT_EQ(first.left, 30);
  EXPECT_EQ(first.top, 62);
  EXPECT_EQ(first.right, 34);
  EXPECT_EQ(first.bottom, 64);
  EXPECT_EQ(first.dataSize, 38);
  EXPECT_EQ(first.position, 1636);
  EXPECT_EQ(first.rows, 2U);
  // The two rows hold 4 and 2 words.
  EXPECT_EQ(first.pixelWords, 6U);
  EXPECT_EQ(first.flaggedWords, 2U);

  const SpriteSummary& tall = inspection.sprites[40];
  EXPECT_EQ(tall.height, 768);
  EXPECT_EQ(tall.top, 766);
  // Record 40 follows record 0 (83 bytes) and records 1 to 39 (39 × 55 = 2145): 1636 + 83 + 2145.
  EXPECT_EQ(tall.position, 1636 + 83 + 39 * 55);
  // Record 41 comes after record 40's own 83 bytes.
  EXPECT_EQ(inspection.sprites[41].position, 1636 + 2 * 83 + 39 * 55);
  EXPECT_EQ(inspection.sprites[80].rows, 0U);

  // The streamed name is only evaluated when the expectation fails, and then shows the first
  // failing check.
  EXPECT_TRUE(inspection.AllHold()) << *Failing(inspection).begin();
  EXPECT_EQ(inspection.checks.size(), 9U);
}

// One way of damaging the worked model, the checks it must trip, and the record they must name.
struct Breakage {
  std::string name;
  std::function<void(SpriteFile&)> apply;
  // The check that fails; two when the fault cannot break one alone.
  std::set<std::string> failing;
  int sprite; // the record each names, -1 for the file
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Breakage& breakage, std::ostream* out) {
  *out << breakage.name;
}

class SpriteFileInspectionBreakageTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(SpriteFileInspectionBreakageTest, NamesTheRuleThatFails) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  GetParam().apply(spriteFile);
  const SpriteFileInspection inspection = InspectSpriteFile(spriteFile);
  EXPECT_EQ(Failing(inspection), GetParam().failing);
  EXPECT_FALSE(inspection.AllHold());
  for (const InvariantCheck& check : inspection.checks) {
    if (GetParam().failing.contains(check.name)) {
      // Each damage touches one record or the file alone, so a failing check must report it
      // exactly once.
      ASSERT_EQ(check.failures.size(), 1U);
      EXPECT_EQ(check.failures[0].sprite, GetParam().sprite);
      EXPECT_FALSE(check.failures[0].detail.empty());
    }
  }
}

// Entry 7 lies in group 1 (entries 5 to 9), so UnequalGroup names record 1. Five extra copies of
// the closing entry give 411 entries, which is not five per record plus one, so that case names
// the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFileInspectionBreakageTest,
    ::testing::Values(
        Breakage{"EightySprites",
                 [](SpriteFile& f) {
                   // 80 records under a rebuilt table: positions, groups and closing stay
                   // consistent, and only count fails.
                   f.sprites.pop_back();
                   test::CompleteTable(f);
                 },
                 {"count"},
                 -1},
        Breakage{"UnequalGroup", [](SpriteFile& f) { f.offsets[7] += 1; }, {"groups"}, 1},
        Breakage{"TableLongerThanTheRecords",
                 [](SpriteFile& f) { f.offsets.insert(f.offsets.end(), 5, f.offsets.back()); },
                 {"groups"},
                 -1},
        Breakage{"GapBeforeARecord",
                 [](SpriteFile& f) {
                   // Entries from group 2 on, the closing one included, move by 4. Record 2 then
                   // starts 4 bytes after record 1 ends, so positions names record 2.
                   for (std::size_t j = 10; j < 406; ++j) {
                     f.offsets[j] += 4;
                   }
                   f.offsets[405] -= 4; // the closing entry still the records' size
                 },
                 {"positions"},
                 2},
        Breakage{"ClosingEntryOff", [](SpriteFile& f) { f.offsets[405] += 2; }, {"closing"}, -1},
        Breakage{"Tag", [](SpriteFile& f) { f.sprites[3].tag = 0; }, {"tag"}, 3},
        Breakage{"DataSizeNotTheRows",
                 [](SpriteFile& f) {
                   // 40 rather than the 38 its rows and trailer take. The rebuilt table keeps
                   // positions consistent, so only dataSize fails.
                   f.sprites[0].dataSize = 40;
                   test::CompleteTable(f);
                 },
                 {"dataSize"},
                 0},
        Breakage{"EmptyRecordWithADataSize",
                 [](SpriteFile& f) {
                   // Record 5 has no rows, so any dataSize other than the bare trailer is wrong.
                   f.sprites[5].dataSize = 12;
                   test::CompleteTable(f);
                 },
                 {"dataSize"},
                 5},
        Breakage{"RowsNotBottomMinusTop",
                 [](SpriteFile& f) { f.sprites[0].bottom = 63; },
                 {"rowCount"},
                 0},
        Breakage{
            "RowlessRecordWithLines", [](SpriteFile& f) { f.sprites[9].top = 0; }, {"rowCount"}, 9},
        Breakage{
            "RightPastTheWidth", [](SpriteFile& f) { f.sprites[0].right = 65; }, {"bounds"}, 0},
        Breakage{"LeftNegative", [](SpriteFile& f) { f.sprites[0].left = -1; }, {"bounds"}, 0},
        Breakage{"PastTheHeight",
                 [](SpriteFile& f) {
                   // Record 2 is empty (top equals bottom), so rowCount still holds while both
                   // values lie past its height of 64.
                   f.sprites[2].top = 65;
                   f.sprites[2].bottom = 65;
                 },
                 {"bounds"},
                 2},
        // Every bound lies in the sprite, only top is below bottom: no count of
        // rows can match bottom - top either.
        Breakage{"TopBelowBottom",
                 [](SpriteFile& f) {
                   // Two rows against a bottom - top of -1.
                   f.sprites[7].top = 64;
                   f.sprites[7].bottom = 63;
                 },
                 {"bounds", "rowCount"},
                 7},
        Breakage{"WordsLeftOfLeft",
                 [](SpriteFile& f) { f.sprites[0].rows[0].offset = 58; },
                 {"rowSpans"},
                 0},
        Breakage{
            "WordsRightOfRight", [](SpriteFile& f) { f.sprites[0].right = 33; }, {"rowSpans"}, 0},
        Breakage{
            "OddOffset", [](SpriteFile& f) { f.sprites[0].rows[1].offset = 63; }, {"rowSpans"}, 0},
        Breakage{"LengthNotTheWords",
                 [](SpriteFile& f) { f.sprites[0].rows[1].pixels.pop_back(); },
                 {"rowSpans"},
                 0}),
    [](const auto& testParam) { return testParam.param.name; });

// With no table there are no entries or groups, yet one record. count, groups and closing fail,
// and the other six checks hold.
TEST(SpriteFileInspectionTest, CopesWithAModelWithoutTable) {
  SpriteFile spriteFile;
  spriteFile.sprites.push_back(test::EmptyRecord());
  const SpriteFileInspection inspection = InspectSpriteFile(spriteFile);
  EXPECT_EQ(inspection.entries, 0U);
  EXPECT_EQ(inspection.groups, 0U);
  EXPECT_EQ(Failing(inspection), (std::set<std::string>{"count", "groups", "closing"}));
}

} // namespace
} // namespace tamblor

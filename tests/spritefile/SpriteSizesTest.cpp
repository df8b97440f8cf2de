/*
 * Tests for the size and position arithmetic that the writer relies on. A row takes 8 bytes plus
 * its pixel bytes, a record's dataSize is its rows plus a 10-byte trailer, and each record
 * occupies 45 bytes more than its dataSize. ComputeOffsets and RecordPositions turn dataSizes into
 * positions relative to the data start, in 32 and 64 bits, and must agree where the values fit.
 * OffsetTable repeats each position five times before a closing entry, and RebuildTable writes
 * that table and the header words back into a SpriteFile.
 */
#include "spritefile/SpriteSizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

// A row of `words` pixel words (all black) starting `offset` bytes in.
SpriteRow RowOf(std::int32_t offset, std::size_t words) {
  SpriteRow row;
  row.offset = offset;
  row.pixels.assign(words, PixelWord{0});
  // Two bytes per word.
  row.length = static_cast<std::int32_t>(2 * words);
  return row;
}

// ---------------------------------------------------------------------------
// RowDataSize

struct DataSizeCase {
  const char* name;
  std::vector<SpriteRow> rows;
  std::int32_t dataSize;
};

void PrintTo(const DataSizeCase& c, std::ostream* out) {
  *out << c.name;
}

class RowDataSizeTest : public ::testing::TestWithParam<DataSizeCase> {};

TEST_P(RowDataSizeTest, SumsRowBytesAndTheTrailer) {
  // Both the 32-bit and the 64-bit sum must give the expected dataSize wherever it fits in 32
  // bits.
  EXPECT_EQ(RowDataSize(GetParam().rows), GetParam().dataSize);
  EXPECT_EQ(RowDataBytes(GetParam().rows), GetParam().dataSize);
}

// Rows no file could hold: the 64-bit sum goes past what 32 bits hold.
TEST(RowDataBytesTest, SumsInSixtyFourBits) {
  SpriteRow huge;
  huge.length = 2'000'000'000;
  const std::vector<SpriteRow> rows(3, huge);
  // 3 × (2,000,000,000 + 8) + 10 = 6,000,000,034, well past the int32 maximum of 2,147,483,647.
  EXPECT_EQ(RowDataBytes(rows), 3 * (std::int64_t{2'000'000'000} + 8) + 10);
}

TEST(RowSizeTest, IsTheRowHeadAndTheWordsBytes) {
  // An empty row still takes its 8 bytes of offset and length; 128 bytes of words make 136.
  EXPECT_EQ(RowSize(0), 8);
  EXPECT_EQ(RowSize(128), 136);
}

std::vector<SpriteRow> FullCell() {
  return std::vector<SpriteRow>(64, RowOf(0, 64));
}

// OneWord is 8 + 2 + 10 = 20; OneLineWithoutWords is 8 + 10 = 18; EmptyLinesBetween is 10 + 3 × 8
// + 10 + 10 = 54; FullCell is 64 × (8 + 128) + 10 = 8714.
INSTANTIATE_TEST_SUITE_P(Rows, RowDataSizeTest,
                         ::testing::Values(DataSizeCase{"OneWord", {RowOf(40, 1)}, 20},
                                           DataSizeCase{"OneLineWithoutWords", {RowOf(128, 0)}, 18},
                                           // Four words on one line, two on the next: 16 + 12 + 10.
                                           DataSizeCase{
                                               "TwoLines", {RowOf(60, 4), RowOf(62, 2)}, 38},
                                           // Two single words with three empty lines between them.
                                           DataSizeCase{"EmptyLinesBetween",
                                                        {RowOf(20, 1), RowOf(128, 0), RowOf(128, 0),
                                                         RowOf(128, 0), RowOf(80, 1)},
                                                        54},
                                           // The largest record: 64 lines of 64 words.
                                           DataSizeCase{"FullCell", FullCell(), 8714}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// ---------------------------------------------------------------------------
// ComputeOffsets

SpriteFile FileWithDataSizes(const std::vector<std::int32_t>& dataSizes) {
  SpriteFile file;
  for (const std::int32_t dataSize : dataSizes) {
    // Only dataSize is set; rows stay empty because positions do not read them.
    SpriteRecord record;
    record.dataSize = dataSize;
    file.sprites.push_back(record);
  }
  return file;
}

TEST(ComputeOffsetsTest, NoRecordsGiveTheSingleStartPosition) {
  // Zero records still give one position: the end of the data, at 0.
  EXPECT_EQ(ComputeOffsets(SpriteFile{}), (std::vector<std::int32_t>{0}));
}

TEST(ComputeOffsetsTest, EachPositionFollowsTheRecordBeforeIt) {
  // 45 + 38 = 83, 45 + 10 = 55, 45 + 8714 = 8759.
  EXPECT_EQ(ComputeOffsets(FileWithDataSizes({38, 10, 8714, 20})),
            (std::vector<std::int32_t>{0, 83, 138, 8897, 8962}));
}

TEST(ComputeOffsetsTest, EightyOneEmptyRecordsEndAt4455) {
  const std::vector<std::int32_t> positions =
      ComputeOffsets(FileWithDataSizes(std::vector<std::int32_t>(81, 10)));
  // 81 records give 82 positions, the last being the end.
  ASSERT_EQ(positions.size(), 82U);
  for (std::size_t k = 0; k < positions.size(); ++k) {
    EXPECT_EQ(positions[k], static_cast<std::int32_t>(55 * k)) << "position " << k;
  }
  EXPECT_EQ(positions.back(), 4455);
}

TEST(ComputeOffsetsTest, EightyOneFullRecordsFillTheLargestFile) {
  const std::vector<std::int32_t> positions =
      ComputeOffsets(FileWithDataSizes(std::vector<std::int32_t>(81, 8714)));
  ASSERT_EQ(positions.size(), 82U);
  // 81 × (45 + 8714) = 709,479, plus 1636 bytes of header and table.
  EXPECT_EQ(kDataStart + positions.back(), 711'115);
}

// The positions rest on each record's dataSize alone, whatever its rows hold.
TEST(ComputeOffsetsTest, PositionsFollowDataSizeNotTheRows) {
  SpriteFile file = FileWithDataSizes({10, 24});
  file.sprites[0].rows = {RowOf(0, 5)};
  file.sprites[1].rows = {};
  // 55 = 45 + 10 and 124 = 55 + 45 + 24: the five words in record 0 and the missing rows in record
  // 1 change nothing.
  EXPECT_EQ(ComputeOffsets(file), (std::vector<std::int32_t>{0, 55, 124}));
}

// ---------------------------------------------------------------------------
// RecordPositions

// Records no file could hold: the positions go on past what 32 bits hold.
TEST(RecordPositionsTest, SumsInSixtyFourBits) {
  EXPECT_EQ(RecordPositions(std::vector<std::int32_t>{2'000'000'000, 2'000'000'000, 10}),
            (std::vector<std::int64_t>{0, 2'000'000'045, 4'000'000'090, 4'000'000'145}));
}

TEST(RecordPositionsTest, AreWhatComputeOffsetsGivesWhereTheyFit) {
  const SpriteFile file = FileWithDataSizes({38, 10, 8714, 20});
  // DataSizes gathers each record's dataSize in record order.
  EXPECT_EQ(DataSizes(file.sprites), (std::vector<std::int32_t>{38, 10, 8714, 20}));
  const std::vector<std::int64_t> positions = RecordPositions(DataSizes(file.sprites));
  EXPECT_EQ(std::vector<std::int32_t>(positions.begin(), positions.end()), ComputeOffsets(file));
}

// ---------------------------------------------------------------------------
// OffsetTable, RebuildTable and where the records start

TEST(OffsetTableTest, HoldsEachPositionFiveTimesThenTheClosingEntry) {
  // Two records give 2 × 5 + 1 = 11 entries, the last being the end at 138; a file without records
  // gives only the closing 0.
  EXPECT_EQ(OffsetTable(FileWithDataSizes({38, 10})),
            (std::vector<std::int32_t>{0, 0, 0, 0, 0, 83, 83, 83, 83, 83, 138}));
  EXPECT_EQ(OffsetTable(SpriteFile{}), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(OffsetTableFor(std::vector<std::int32_t>{38, 10}),
            OffsetTable(FileWithDataSizes({38, 10})));
}

TEST(DataStartAfterTest, IsTheHeaderWordsAndTheTable) {
  // 12 header bytes plus 4 per entry: 12 + 4 × 11 = 56 and 12 + 4 × 406 = 1636.
  EXPECT_EQ(DataStartAfter(0), 12);
  EXPECT_EQ(DataStartAfter(11), 56);
  EXPECT_EQ(DataStartAfter(406), 1636);
  EXPECT_EQ(kDataStart, 1636);
}

TEST(RebuildTableTest, SetsTheTableAndTheHeaderWordsFromTheRecords) {
  SpriteFile file = FileWithDataSizes({38, 10});
  file.indexStart = 7;
  file.tableStart = 99;
  file.dataStart = 99;
  file.offsets = {1, 2, 3};
  const std::vector<SpriteRecord> records = file.sprites;

  // tableStart becomes 12 and dataStart follows the 11 entries; indexStart and the records are
  // left as they were.
  RebuildTable(file);

  EXPECT_EQ(file.offsets, OffsetTable(file));
  EXPECT_EQ(file.tableStart, 12);
  EXPECT_EQ(file.dataStart, 12 + 4 * 11);
  EXPECT_EQ(file.indexStart, 7);
  EXPECT_EQ(file.sprites, records);
}

} // namespace
} // namespace tamblor

/*
 * Tests the sprite file reader, both ParseSpriteFile on bytes in memory and ReadSpriteFile on a
 * path. The worked example is built byte by byte from the layout with FromHex and AppendInt32,
 * apart from the writer. Most cases damage it at positions derived from kRecord0 and kRecord1, and
 * ExpectInvalid then requires the one refusal: error kInvalidSpriteFile carrying the given source.
 * Other cases round-trip models from SerializeSpriteFile and from generated sheets, probe the
 * limits on record count and file length, and check failures reading from disk.
 */
#include "spritefile/SpriteFileReader.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

constexpr std::int32_t kRecord0 = 1636;      // file position of the worked example record
constexpr std::int32_t kRecord1 = 1636 + 83; // the first empty record
// Record 0 takes 83 bytes and the 80 empty records 55 each: 1636 + 83 + 4400 = 6119.
constexpr std::int32_t kWorkedExampleFileSize = 1636 + 83 + 80 * 55;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  // Reads two hex digits at a time and skips spaces. A lone digit at the very end is dropped,
  // since the loop needs two characters left.
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

void AppendInt32(Bytes& bytes, std::int32_t value) {
  // Grows the vector by four bytes, then writes the value into them with test::PutInt32.
  bytes.resize(bytes.size() + 4);
  test::PutInt32(bytes, bytes.size() - 4, value);
}

// The worked example file, byte by byte from the layout (not from the writer).
Bytes WorkedExampleBytes() {
  // Header: indexStart 0, tableStart 12 and dataStart 0x664 = 1636, leaving room for 406 four-byte
  // entries.
  Bytes bytes = FromHex("00000000 0C000000 64060000");
  for (int j = 0; j < 406; ++j) {
    // Group 0 points at offset 0, and group k ≥ 1 at 83 + 55(k - 1), past record 0 and k - 1 empty
    // records. Entry 405 (k = 81) is the closing 4483.
    AppendInt32(bytes, j < 5 ? 0 : 83 + 55 * (j / 5 - 1));
  }
  // Record 0: 16 reserved bytes; width and height 64; left 30, top 62, right 34, bottom 64; tag
  // 0xFD; dataSize 38. Then come a row at byte offset 60 with 4 words, a row at 62 with 2 words,
  // and the 10-byte trailer.
  Append(bytes, FromHex("00000000000000000000000000000000"
                        "40000000 40000000 1E000000 3E000000 22000000 40000000 FD 26000000"
                        "3C000000 08000000 FF7F 0000 0000 FF7F"
                        "3E000000 04000000 0080 0080"
                        "00000000000000000000"));
  // Records 1 to 80 are empty: left 64, top 64, right 0, bottom 64, and dataSize 10 for the
  // trailer alone, so 55 bytes each.
  for (int k = 1; k < 81; ++k) {
    Append(bytes, FromHex("00000000000000000000000000000000"
                          "40000000 40000000 40000000 40000000 00000000 40000000 FD 0A000000"
                          "00000000000000000000"));
  }
  return bytes;
}

void ExpectInvalid(const Bytes& bytes, const std::string& source = "corrupt.spr") {
  // Any exception other than ErrorInfo escapes this handler and fails the test through gtest.
  try {
    (void)ParseSpriteFile(bytes, source);
    ADD_FAILURE() << "accepted";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), errors::kInvalidSpriteFile);
    EXPECT_EQ(error.Source(), source);
    EXPECT_EQ(error.Description(), "Invalid sprite file");
  }
}

TEST(SpriteFileReaderTest, ReadsTheWorkedExampleByteForByte) {
  const Bytes bytes = WorkedExampleBytes();
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kWorkedExampleFileSize));
  // Equality with the fixture, field for field, also ties the fixture to the byte layout.
  EXPECT_EQ(ParseSpriteFile(bytes, "Static.spr"), test::WorkedExampleFile());
}

// Layouts this tool never writes but that the format allows.
TEST(SpriteFileReaderTest, ReadsOtherCountsAndSizes) {
  SpriteFile wide;
  SpriteRecord big;
  big.width = kMaxSpriteColumns;
  big.height = 1024;
  big.left = 0;
  big.right = kMaxSpriteColumns;
  big.top = 0;
  big.bottom = 3;
  // Row 0 fills the full width at 256 bytes, row 1 is empty at an offset of 128, and row 2 holds
  // two words.
  big.rows = {SpriteRow{0, 256, std::vector<PixelWord>(kMaxSpriteColumns, 0x1234)},
              SpriteRow{128, 0, {}}, SpriteRow{2, 4, {0xFFFF, 0x8001}}};
  // 264 for row 0, 8 for the empty row 1, 12 for row 2 and 10 for the trailer: 294.
  big.dataSize = 256 + 8 + 8 + 4 + 8 + 10;
  big.reserved[3] = 7;
  big.trailer[9] = 9;
  // Non-zero reserved and trailer bytes and a tag other than 0xFD must come back exactly as
  // stored.
  big.tag = 1;
  wide.sprites = {big, test::EmptyRecord(), big};
  test::CompleteTable(wide);
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(wide), "x"), wide);

  SpriteFile none; // one entry, no records
  test::CompleteTable(none);
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(none), "x"), none);
}

TEST(SpriteFileReaderTest, SkipsAnIndexRegionBeforeTheTable) {
  // indexStart 12 and tableStart 20 leave bytes 12 to 19 unread; dataStart 24 leaves room for one
  // entry.
  Bytes bytes = FromHex("0C000000 14000000 18000000 AAAAAAAA BBBBBBBB");
  AppendInt32(bytes, 0); // the closing entry: no records
  const SpriteFile read = ParseSpriteFile(bytes, "x");
  EXPECT_EQ(read.indexStart, 12);
  EXPECT_EQ(read.tableStart, 20);
  EXPECT_EQ(read.dataStart, 24);
  // dataStart 24 plus the closing entry 0 is the file's 24 bytes.
  EXPECT_EQ(read.offsets, std::vector<std::int32_t>{0});
  EXPECT_TRUE(read.sprites.empty());
}

// What the reader accepts although the tool would not write it: left for
// the inspection to point out.
TEST(SpriteFileReaderTest, KeepsWhatItCanReadOfInconsistentFiles) {
  // A gap of 4 bytes between records 0 and 1: the table points past it.
  SpriteFile gapped = test::WorkedExampleFile();
  Bytes bytes = SerializeSpriteFile(gapped);
  // kRecord1 is where record 1 starts, so the four bytes fall between records 0 and 1.
  bytes.insert(bytes.begin() + kRecord1, 4, std::byte{0xEE});
  // Entries 5 to 405, the closing one included, move by 4 for the inserted bytes; group 0 still
  // points at record 0.
  for (std::size_t j = 5; j < 406; ++j) {
    test::PutInt32(bytes, 12 + 4 * j, gapped.offsets[j] + 4);
  }
  SpriteFile read = ParseSpriteFile(bytes, "x");
  EXPECT_EQ(read.sprites, gapped.sprites);
  // 83 + 4: record 1 now begins after the gap.
  EXPECT_EQ(read.offsets[5], 87);

  // Row bytes that dataSize counts but no row uses: skipped up to the trailer.
  Bytes padded = SerializeSpriteFile(gapped);
  // dataSize of record 0 goes from 38 to 42, counting the four bytes inserted next.
  test::PutInt32(padded, kRecord0 + 41, 42);
  // 45 fixed bytes plus 28 of rows gives 73, where record 0's trailer starts, so the padding sits
  // between the rows and the trailer.
  padded.insert(padded.begin() + kRecord0 + 73,
                {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}});
  for (std::size_t j = 5; j < 406; ++j) {
    test::PutInt32(padded, 12 + 4 * j, gapped.offsets[j] + 4);
  }
  read = ParseSpriteFile(padded, "x");
  EXPECT_EQ(read.sprites[0].dataSize, 42);
  EXPECT_EQ(read.sprites[0].rows, gapped.sprites[0].rows);
  EXPECT_EQ(read.sprites[0].trailer, gapped.sprites[0].trailer);

  // dataSize 10 with bottom > top: no rows, as the writer writes none.
  Bytes noRows = SerializeSpriteFile(gapped);
  // Record 1's top, at offset 28, becomes 0, so bottom - top is 64 while dataSize stays 10.
  test::PutInt32(noRows, kRecord1 + 28, 0); // top 0, bottom 64
  EXPECT_TRUE(ParseSpriteFile(noRows, "x").sprites[1].rows.empty());
}

struct Corruption {
  std::string name;
  std::function<void(Bytes&)> apply;
};

void PrintTo(const Corruption& corruption, std::ostream* out) {
  *out << corruption.name;
}

void Put(Bytes& bytes, std::size_t position, std::int32_t value) {
  test::PutInt32(bytes, position, value);
}

// Sets table entries first to last (inclusive) to value.
void PutEntries(Bytes& bytes, int first, int last, std::int32_t value) {
  // Entry j sits at 12 + 4j, right after the worked example's 12-byte header.
  for (int j = first; j <= last; ++j) {
    Put(bytes, 12 + 4 * static_cast<std::size_t>(j), value);
  }
}

const std::vector<Corruption>& Corruptions() {
  // Offsets in record 0: 16 width, 20 height, 28 top, 36 bottom, 41 dataSize, 49 row 0's length,
  // and 65 row 1's length (45 + 8 + 8 + 4 + 4). Record 0 ends at entry value 83, so 82 overlaps
  // it; 39 runs a byte into record 1; 37 is one short of 28 row bytes plus the trailer; 4483 is
  // the true closing entry.
  static const std::vector<Corruption> cases = {
      {"ShorterThanTheHeader", [](Bytes& b) { b.resize(11); }},
      {"Empty", [](Bytes& b) { b.clear(); }},
      {"TableStartNegative", [](Bytes& b) { Put(b, 4, -4); }},
      {"TableStartInsideTheHeader", [](Bytes& b) { Put(b, 4, 8); }},
      {"TableStartPastTheFile", [](Bytes& b) { Put(b, 4, INT_MAX); }},
      {"DataStartNegative", [](Bytes& b) { Put(b, 8, -1636); }},
      {"DataStartBeforeTableStart", [](Bytes& b) { Put(b, 8, 8); }},
      {"DataStartPastTheFile", [](Bytes& b) { Put(b, 8, kWorkedExampleFileSize + 4); }},
      {"DataStartLargest", [](Bytes& b) { Put(b, 8, INT_MAX); }},
      {"TableOfNoEntries", [](Bytes& b) { Put(b, 8, 12); }},
      {"TableNotWholeEntries", [](Bytes& b) { Put(b, 8, 1637); }},
      {"EntryCountNotFivePerRecordAndOne",
       [](Bytes& b) {
         // 1632 ends the table after 405 entries, which is not five per record plus one.
         Put(b, 8, 1632); // 405 entries, the last one still closing the file
         // Entry 404, now the last, is set so that dataStart plus it still ends at 6119, leaving
         // only the count wrong.
         PutEntries(b, 404, 404, kWorkedExampleFileSize - 1632);
       }},
      {"ClosingEntryOneShort", [](Bytes& b) { PutEntries(b, 405, 405, 4482); }},
      {"ClosingEntryOneLong", [](Bytes& b) { PutEntries(b, 405, 405, 4484); }},
      {"ClosingEntryNegative", [](Bytes& b) { PutEntries(b, 405, 405, -1636); }},
      {"ClosingEntryLargest", [](Bytes& b) { PutEntries(b, 405, 405, INT_MAX); }},
      {"ByteAppended", [](Bytes& b) { b.push_back(std::byte{0}); }},
      {"RecordAtTheEnd", [](Bytes& b) { PutEntries(b, 400, 404, 4483); }},
      {"RecordFarPastTheEnd", [](Bytes& b) { PutEntries(b, 400, 404, INT_MAX); }},
      {"RecordOverlapsThePreviousOne", [](Bytes& b) { PutEntries(b, 5, 9, 82); }},
      {"RecordBeforeTheRecords", [](Bytes& b) { PutEntries(b, 0, 4, -4); }},
      {"EntrySmallest", [](Bytes& b) { PutEntries(b, 0, 0, INT_MIN); }},
      {"RecordsOutOfOrder", [](Bytes& b) { PutEntries(b, 10, 14, 0); }},
      {"DataSizeBelowTen", [](Bytes& b) { Put(b, kRecord1 + 41, 9); }},
      {"DataSizeNegative", [](Bytes& b) { Put(b, kRecord1 + 41, -1); }},
      {"DataSizeSmallest", [](Bytes& b) { Put(b, kRecord0 + 41, INT_MIN); }},
      {"DataSizeLargest", [](Bytes& b) { Put(b, kRecord0 + 41, INT_MAX); }},
      {"DataSizePastTheFile", [](Bytes& b) { Put(b, kWorkedExampleFileSize - 55 + 41, 11); }},
      {"DataSizeIntoTheNextRecord", [](Bytes& b) { Put(b, kRecord0 + 41, 39); }},
      {"DataSizeTooSmallForTheRows", [](Bytes& b) { Put(b, kRecord0 + 41, 37); }},
      {"OddLength", [](Bytes& b) { Put(b, kRecord0 + 49, 7); }},
      {"OddLengthOfTheLastRow", [](Bytes& b) { Put(b, kRecord0 + 65, 3); }},
      {"NegativeLength", [](Bytes& b) { Put(b, kRecord0 + 49, -2); }},
      {"LengthPastDataSize", [](Bytes& b) { Put(b, kRecord0 + 65, 6); }},
      {"LengthLargest", [](Bytes& b) { Put(b, kRecord0 + 49, INT_MAX - 1); }},
      {"BottomAboveTop", [](Bytes& b) { Put(b, kRecord0 + 36, 61); }},
      {"OneRowMoreThanDataSizeHolds", [](Bytes& b) { Put(b, kRecord0 + 36, 65); }},
      {"HugeBottomMinusTop", [](Bytes& b) { Put(b, kRecord0 + 36, INT_MAX); }},
      {"BottomMinusTopOverflows32Bits",
       [](Bytes& b) {
         // bottom - top is then 2^32 - 1, which no 32-bit result can hold.
         Put(b, kRecord0 + 28, INT_MIN);
         Put(b, kRecord0 + 36, INT_MAX);
       }},
      // A record holds a row per line of the sprite: no more than its height.
      {"MoreRowsThanTheHeight", [](Bytes& b) { Put(b, kRecord0 + 20, 1); }},
      {"RowsInASpriteOfNegativeHeight", [](Bytes& b) { Put(b, kRecord0 + 20, -64); }},
      // A row's words lie within the sprite: no more than its width.
      {"RowWiderThanTheSprite", [](Bytes& b) { Put(b, kRecord0 + 16, 3); }},
      {"RowInASpriteOfNoWidth", [](Bytes& b) { Put(b, kRecord0 + 16, 0); }},
      {"RowInASpriteOfNegativeWidth", [](Bytes& b) { Put(b, kRecord0 + 16, INT_MIN); }},
  };
  return cases;
}

class SpriteFileCorruptionTest : public ::testing::TestWithParam<Corruption> {};

TEST_P(SpriteFileCorruptionTest, IsRefusedAsInvalid) {
  // Each case damages a fresh copy of the worked bytes.
  Bytes bytes = WorkedExampleBytes();
  GetParam().apply(bytes);
  ExpectInvalid(bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteFileCorruptionTest, ::testing::ValuesIn(Corruptions()),
                         [](const auto& testParam) { return testParam.param.name; });

TEST(SpriteFileReaderTest, EveryTruncationIsRefused) {
  const Bytes bytes = WorkedExampleBytes();
  // Every prefix from empty up to one byte short of the 6119 bytes must be refused.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectInvalid(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
  }
}

// Random damage: every outcome is a model or 515, never another failure
// (a sanitizer build also sees that no read leaves the buffer).
TEST(SpriteFileReaderTest, RandomDamageGivesAModelOrInvalid) {
  const Bytes original = WorkedExampleBytes();
  // A fixed seed makes every run apply the same damage.
  std::mt19937 random(20240611);
  // Values at the reader's limits: zero and small counts, 10 and 11 around the smallest dataSize,
  // the int32 extremes, and the file's own length.
  const std::int32_t values[] = {0, 1, -1, 2, 10, 11, 64, INT_MAX, INT_MIN, kWorkedExampleFileSize};
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes bytes = original;
    const int changes = std::uniform_int_distribution<int>(1, 3)(random);
    for (int c = 0; c < changes; ++c) {
      const std::size_t position =
          std::uniform_int_distribution<std::size_t>(0, bytes.size() - 4)(random);
      if (random() % 2 == 0) {
        bytes[position] = static_cast<std::byte>(random());
      } else {
        Put(bytes, position, values[random() % std::size(values)]);
      }
    }
    // About one round in eight also truncates the file, after the damage is applied.
    if (random() % 8 == 0) {
      bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(random));
    }
    try {
      (void)ParseSpriteFile(bytes, "damaged.spr");
      ++accepted;
    } catch (const ErrorInfo& error) {
      // ASSERT stops at the first wrong error instead of repeating it over thousands of rounds.
      ASSERT_EQ(error.Number(), errors::kInvalidSpriteFile);
      ASSERT_EQ(error.Source(), "damaged.spr");
    }
  }
  EXPECT_GT(accepted, 0); // the damage also hits bytes the reader keeps as they are
}

class SpriteFileRoundTripTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
  // A fresh folder per test keeps each seed's files apart; both mask passes reuse the same file
  // names.
  test::TempFolder folder_;
};

TEST_P(SpriteFileRoundTripTest, ReadingBackGivesTheGeneratedModel) {
  for (const bool withMask : {false, true}) {
    SCOPED_TRACE(withMask ? "with mask" : "without mask");
    const test::RandomSheet random = test::MakeRandomSheet(GetParam(), withMask);
    const std::string unitsPath = folder_.File("units.bmp");
    test::WriteBitmap(unitsPath, random.sheet.Pixels());
    // An empty maskPath is what GenerateSpriteFile receives when the sheet has no mask.
    std::string maskPath;
    if (random.mask) {
      maskPath = folder_.File("units_mask.bmp");
      test::WriteBitmap(maskPath, *random.mask);
    }
    const SpriteFile generated = GenerateSpriteFile(unitsPath, maskPath, random.options);

    // First in memory, then through a file written by FileCommit and read back from disk.
    EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(generated), "x"), generated);
    const std::string spritePath = folder_.File("Static.spr");
    {
      FileCommit commit;
      test::WriteRecords(commit.Add(spritePath, WhenTaken::Replace), generated);
      // Committing is expected to return an empty result.
      EXPECT_TRUE(commit.Commit().empty());
    }
    EXPECT_EQ(ReadSpriteFile(spritePath), generated);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpriteFileRoundTripTest, ::testing::Values(1U, 2U, 3U, 4U));

// The layout holds the game's 81 units: a table of groups for more is
// refused, fewer are read (and the inspection counts them).
TEST(SpriteFileReaderTest, ReadsAtMostEightyOneRecords) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  // 81 records read back, 82 are refused, and 2 are read again.
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(spriteFile), "x"), spriteFile);
  spriteFile.sprites.push_back(test::EmptyRecord());
  test::CompleteTable(spriteFile);
  ExpectInvalid(SerializeSpriteFile(spriteFile));
  spriteFile.sprites.resize(2);
  test::CompleteTable(spriteFile);
  EXPECT_EQ(ParseSpriteFile(SerializeSpriteFile(spriteFile), "x"), spriteFile);
}

// 81 sprites of kMaxSpriteLines rows of kMaxSpriteColumns words each: the
// longest file read. With one byte more, after the last record, it is refused
// by its length alone, from memory and from a file.
TEST(SpriteFileReaderTest, ReadsTheLongestFileAndRefusesOneByteMore) {
  SpriteRecord largest;
  largest.width = kMaxSpriteColumns;
  largest.height = kMaxSpriteLines;
  largest.left = 0;
  largest.right = kMaxSpriteColumns;
  largest.top = 0;
  largest.bottom = kMaxSpriteLines;
  for (std::int32_t line = 0; line < kMaxSpriteLines; ++line) {
    std::vector<PixelWord> words(kMaxSpriteColumns);
    for (std::size_t j = 0; j < words.size(); ++j) {
      // line * 131 + j varies the words across lines and columns, so a misplaced row shows as a
      // mismatch; the cast wraps the value to 16 bits.
      words[j] = static_cast<PixelWord>(line * 131 + static_cast<std::int32_t>(j));
    }
    largest.rows.push_back(SpriteRow{0, 2 * kMaxSpriteColumns, std::move(words)});
  }
  // Each row takes its 8-byte header plus two bytes per column; the trailer is added once per
  // record.
  largest.dataSize = kMaxSpriteLines * (8 + 2 * kMaxSpriteColumns) + kTrailerSize;
  SpriteFile spriteFile;
  spriteFile.sprites.assign(kSpriteCount, largest);
  test::CompleteTable(spriteFile);
  Bytes bytes = SerializeSpriteFile(spriteFile);
  // kLongestSpriteFile must equal what the serialiser produces for this model.
  ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), kLongestSpriteFile);

  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  EXPECT_EQ(ParseSpriteFile(bytes, "x"), spriteFile);
  test::WriteBytes(path, bytes);
  EXPECT_EQ(ReadSpriteFile(path), spriteFile);

  bytes.push_back(std::byte{0});
  // The closing entry, at 12 + 4 × 405, grows by one too, so the table still agrees with the
  // length and only the length is over the limit.
  test::PutInt32(bytes, 12 + 4 * 405, spriteFile.offsets.back() + 1);
  ExpectInvalid(bytes);
  test::WriteBytes(path, bytes);
  try {
    (void)ReadSpriteFile(path);
    ADD_FAILURE() << "read";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Number(), errors::kInvalidSpriteFile);
    EXPECT_EQ(error.Source(), path);
  }
}

// A sparse file of 2 GiB (less a byte, as far as the closing entry reaches)
// whose header and table of 81 records fit its length: refused by its
// length before anything is read or allocated for it.
TEST(SpriteFileReaderTest, TwoGibibyteSparseFileIsRefusedUnread) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  Bytes head = FromHex("00000000 0C000000 64060000");
  for (int j = 0; j < 405; ++j) {
    // Group k lies at k × 26,000,000, so record 80 is at 2,080,000,000, still inside the file.
    AppendInt32(head, (j / 5) * 26'000'000); // records spread over the file
  }
  AppendInt32(head, INT_MAX - 1636); // the closing entry: dataStart + it is the file's end
  test::WriteBytes(path, head);
  std::error_code error;
  // INT_MAX bytes is what dataStart 1636 plus a closing entry of INT_MAX - 1636 reaches.
  std::filesystem::resize_file(path, INT_MAX, error);
  if (error) {
    GTEST_SKIP() << "the file system holds no sparse file of 2 GiB: " << error.message();
  }
  try {
    (void)ReadSpriteFile(path);
    ADD_FAILURE() << "read";
  } catch (const ErrorInfo& refused) {
    EXPECT_EQ(refused.Number(), errors::kInvalidSpriteFile);
    EXPECT_EQ(refused.Source(), path);
    EXPECT_EQ(refused.Description(), "Invalid sprite file");
  }
}

TEST(SpriteFileReaderTest, ReadingFailuresNameThePath) {
  test::TempFolder folder;
  const std::string corrupt = folder.File("corrupt.spr");
  Bytes bytes = WorkedExampleBytes();
  // One byte short, so dataStart plus the closing entry overshoots the 6118 bytes left.
  bytes.pop_back();
  test::WriteBytes(corrupt, bytes);
  const std::string missing = folder.File("missing.spr");
  const std::string aFolder = folder.Path().string();

  // A corrupt file, a missing file and a folder each fail with their own number, and every error
  // must carry the path as its source.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {corrupt, errors::kInvalidSpriteFile},
      {missing, platform_errors::kFileNotFound},
      {aFolder, platform_errors::kPathFileAccessError},
  };
  for (const auto& [path, number] : cases) {
    SCOPED_TRACE(path);
    try {
      (void)ReadSpriteFile(path);
      ADD_FAILURE() << "read";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), number);
      EXPECT_EQ(error.Source(), path);
    }
  }
}

TEST(SpriteFileReaderTest, ReadsTheFileWhole) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  test::WriteBytes(path, WorkedExampleBytes());
  // Reading from disk must give the same model as parsing the same bytes in memory.
  EXPECT_EQ(ReadSpriteFile(path), test::WorkedExampleFile());
}

} // namespace
} // namespace tamblor

/*
 * Tests for the sprite file writer. SerializeSpriteFile turns a SpriteFile model into bytes in one
 * go. WriteSpriteFile streams records handed to a SpriteSink into a StagedFile, which a FileCommit
 * then puts in place. The layout checked is three header words, a table of int32 positions, and
 * then records, each made of a 45-byte head, its rows and a 10-byte trailer. Serializer tests
 * compare exact bytes built with Hex, and streaming tests compare the committed file with
 * SerializeSpriteFile of the same model. Failure tests check the error returned and that the
 * folder listing is unchanged.
 */
#include "spritefile/SpriteFileWriter.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteSizes.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/Platform.h"
#include "support/PlatformErrors.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::CaughtError;
using test::FileSizeLimit;

using test::GetInt32;

// Bytes from text such as "40 00 00 00"; "16*00" stands for 16 bytes of 00.
std::vector<std::byte> Hex(const std::string& text) {
  std::vector<std::byte> bytes;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    std::size_t count = 1;
    if (const auto star = item.find('*'); star != std::string::npos) {
      // The count before '*' is read as decimal and the byte after it as hex, so "10*00" gives ten
      // zero bytes, not sixteen.
      count = std::stoul(item.substr(0, star));
      item = item.substr(star + 1);
    }
    // An item that is not a number makes std::stoul throw, which fails the test instead of adding
    // a byte.
    bytes.insert(bytes.end(), count, static_cast<std::byte>(std::stoul(item, nullptr, 16)));
  }
  return bytes;
}

std::vector<std::byte> Slice(const std::vector<std::byte>& bytes, std::size_t from,
                             std::size_t count) {
  // A range past the end records a failure and returns an empty vector, so a short file fails the
  // comparison without reading out of bounds.
  if (from + count > bytes.size()) {
    ADD_FAILURE() << "the file ends at " << bytes.size() << ", before " << from + count;
    return {};
  }
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

SpriteRow RowOf(std::int32_t offset, std::vector<PixelWord> pixels) {
  SpriteRow row;
  row.offset = offset;
  // length counts bytes, two per pixel word, so three words give 6.
  row.length = static_cast<std::int32_t>(2 * pixels.size());
  row.pixels = std::move(pixels);
  return row;
}

// Its 83 bytes in the file.
const std::vector<std::byte> kTwoLineRecordBytes = Hex("16*00"        // reserved
                                                       " 40 00 00 00" // width 64
                                                       " 40 00 00 00" // height 64
                                                       " 1E 00 00 00" // left 30
                                                       " 3E 00 00 00" // top 62
                                                       " 22 00 00 00" // right 34
                                                       " 40 00 00 00" // bottom 64
                                                       " FD"          // tag
                                                       " 26 00 00 00" // dataSize 38
                                                       " 3C 00 00 00" // row 0 offset 60
                                                       " 08 00 00 00" // row 0 length 8
                                                       " FF 7F 00 00 00 00 FF 7F"
                                                       " 3E 00 00 00" // row 1 offset 62
                                                       " 04 00 00 00" // row 1 length 4
                                                       " 00 80 00 80"
                                                       " 10*00"); // trailer

// The same 45-byte head with width, height, left, top and bottom 64, right 0, tag FD and dataSize
// 10, then only the 10-byte trailer: 55 bytes in all, the size each empty record takes in the
// tests below.
const std::vector<std::byte> kEmptyRecordBytes = Hex("16*00 40 00 00 00 40 00 00 00 40 00 00 00"
                                                     " 40 00 00 00 00 00 00 00 40 00 00 00 FD"
                                                     " 0A 00 00 00 10*00");

// A complete model around records: the header words and the 406-entry table,
// entry j holding the position of record j div 5.
SpriteFile CompleteFile(std::vector<SpriteRecord> records) {
  SpriteFile file;
  file.sprites = std::move(records);
  // ComputeOffsets gives one position per record plus the end, so 81 records give 82 positions;
  // with fewer than 81 records, positions.at throws out_of_range for the higher entries.
  const std::vector<std::int32_t> positions = ComputeOffsets(file);
  file.offsets.resize(kOffsetEntries);
  for (std::size_t j = 0; j < file.offsets.size(); ++j) {
    // Entry 405 reads positions[81], the end of the last record, which is why the data start plus
    // that entry equals the file size below.
    file.offsets[j] = positions.at(j / 5);
  }
  return file;
}

SpriteFile AllEmptyFile() {
  return CompleteFile(std::vector<SpriteRecord>(81, test::EmptyRecord()));
}

std::int32_t TableEntry(const std::vector<std::byte>& bytes, std::size_t j) {
  // Entries start after the three 4-byte header words.
  return GetInt32(bytes, 12 + 4 * j);
}

// ---------------------------------------------------------------------------
// SerializeSpriteFile

TEST(SerializeSpriteFileTest, TwoLineRecordFollowedByEmptyRecords) {
  std::vector<SpriteRecord> records(81, test::EmptyRecord());
  records[0] = test::WorkedExampleRecord();
  const std::vector<std::byte> bytes = SerializeSpriteFile(CompleteFile(records));

  // 1636 bytes of header and table, 83 for the worked example, then 80 empty records of 55: 6119.
  ASSERT_EQ(bytes.size(), 1636U + 83U + 80U * 55U);
  // The header words, which CompleteFile never sets, are expected as 0, 12 and 1636 (0x664).
  EXPECT_EQ(Slice(bytes, 0, 12), Hex("00 00 00 00 0C 00 00 00 64 06 00 00"));
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(TableEntry(bytes, j), 0) << "entry " << j;
    EXPECT_EQ(TableEntry(bytes, 5 + j), 83) << "entry " << 5 + j;
    // Record 2 starts at 83 + 55 = 138.
    EXPECT_EQ(TableEntry(bytes, 10 + j), 138) << "entry " << 10 + j;
  }
  // The same entries checked as raw bytes to pin the little-endian order: 83 is 0x53 and 138 is
  // 0x8A.
  EXPECT_EQ(Slice(bytes, 12 + 4 * 5, 4), Hex("53 00 00 00"));
  EXPECT_EQ(Slice(bytes, 12 + 4 * 10, 4), Hex("8A 00 00 00"));
  // The closing entry is the end of the last record, so adding the data start gives the file
  // length.
  EXPECT_EQ(1636 + TableEntry(bytes, 405), static_cast<std::int32_t>(bytes.size()));

  EXPECT_EQ(Slice(bytes, 1636, 83), kTwoLineRecordBytes);
  EXPECT_EQ(Slice(bytes, 1719, 55), kEmptyRecordBytes);
}

TEST(SerializeSpriteFileTest, EightyOneEmptyRecordsMake6091Bytes) {
  SpriteFile file = AllEmptyFile();
  // Tell the records apart by their width.
  for (std::size_t k = 0; k < file.sprites.size(); ++k) {
    file.sprites[k].width = static_cast<std::int32_t>(k);
  }
  const std::vector<std::byte> bytes = SerializeSpriteFile(file);

  // 1636 + 81 × 55 = 6091.
  ASSERT_EQ(bytes.size(), 6091U);
  for (std::size_t j = 0; j < 405; ++j) {
    // Five entries per record, each 55 past the previous record's.
    EXPECT_EQ(TableEntry(bytes, j), static_cast<std::int32_t>(55 * (j / 5))) << "entry " << j;
  }
  EXPECT_EQ(TableEntry(bytes, 405), 4455);
  for (std::size_t k = 0; k < 81; ++k) {
    const std::size_t start = 1636 + 55 * k;
    // Record k starts at 1636 + 55k; width sits 16 bytes in, after the reserved bytes, the tag at
    // 40, dataSize at 41, and the trailer at 45, right after the head because dataSize 10 writes
    // no rows.
    EXPECT_EQ(GetInt32(bytes, start + 16), static_cast<std::int32_t>(k)) << "record " << k;
    EXPECT_EQ(bytes[start + 40], std::byte{0xFD}) << "record " << k;
    EXPECT_EQ(GetInt32(bytes, start + 41), 10) << "record " << k;
    EXPECT_EQ(Slice(bytes, start + 45, 10), Hex("10*00")) << "record " << k;
  }
}

// Rows with a line without pixel words between two single words: the empty
// line takes exactly its offset and length.
TEST(SerializeSpriteFileTest, LineWithoutWordsTakesEightBytes) {
  SpriteRecord record = test::EmptyRecord();
  record.rows = {RowOf(20, {0x0001}), RowOf(128, {}), RowOf(80, {0x7C1F})};
  // Each row takes 8 bytes of offset and length plus two per word: 10, 8 and 10, then the
  // trailer's 10.
  record.dataSize = 10 + 10 + 8 + 10;
  SpriteFile file;
  file.sprites = {record};
  // With an empty offsets list there is no table, so the record starts at byte 12, right after the
  // header words.
  const std::vector<std::byte> bytes = SerializeSpriteFile(file);

  ASSERT_EQ(bytes.size(), 12U + 45U + 38U);
  EXPECT_EQ(Slice(bytes, 12 + 45, 38), Hex("14 00 00 00 02 00 00 00 01 00"
                                           " 80 00 00 00 00 00 00 00"
                                           " 50 00 00 00 02 00 00 00 1F 7C"
                                           " 10*00"));
}

// A dataSize to try, and whether the single 10-byte row should then appear in the output.
struct RowsWrittenCase {
  const char* name;
  std::int32_t dataSize;
  bool rowsWritten;
};

// Gives gtest the case's dataSize to show when a case fails.
void PrintTo(const RowsWrittenCase& c, std::ostream* out) {
  *out << "dataSize " << c.dataSize;
}

class RowsWrittenTest : public ::testing::TestWithParam<RowsWrittenCase> {};

// The writer follows dataSize, not the list of rows, and writes dataSize as it is.
TEST_P(RowsWrittenTest, RowsAreWrittenExactlyWhenDataSizeIsAboveTen) {
  SpriteRecord record = test::EmptyRecord();
  record.rows = {RowOf(4, {0x1234})};
  record.dataSize = GetParam().dataSize;
  SpriteFile file;
  file.sprites = {record};
  const std::vector<std::byte> bytes = SerializeSpriteFile(file);

  // The first 41 bytes are the head up to and including the tag, which the test expects
  // EmptyRecord to share with kEmptyRecordBytes.
  std::vector<std::byte> expected = Slice(kEmptyRecordBytes, 0, 41);
  // Cast to unsigned so that -1 comes out as FF FF FF FF and the shifts stay well defined.
  const auto dataSize = static_cast<std::uint32_t>(GetParam().dataSize);
  // Byte by byte on purpose, not with files/LittleEndian.h, which the writer uses.
  for (unsigned shift = 0; shift < 32; shift += 8) {
    expected.push_back(static_cast<std::byte>((dataSize >> shift) & 0xFFU));
  }
  // Both 11 and 20 write the row, though only 20 matches its real size of 8 + 2 + 10.
  if (GetParam().rowsWritten) {
    const std::vector<std::byte> row = Hex("04 00 00 00 02 00 00 00 34 12");
    expected.insert(expected.end(), row.begin(), row.end());
  }
  expected.insert(expected.end(), 10, std::byte{0});

  // The first 12 bytes are the header words; the empty offsets list adds no table after them.
  ASSERT_GE(bytes.size(), 12U);
  EXPECT_EQ(Slice(bytes, 12, bytes.size() - 12), expected);
}

INSTANTIATE_TEST_SUITE_P(DataSizes, RowsWrittenTest,
                         ::testing::Values(RowsWrittenCase{"Ten", 10, false},
                                           RowsWrittenCase{"Zero", 0, false},
                                           RowsWrittenCase{"Negative", -1, false},
                                           RowsWrittenCase{"Eleven", 11, true},
                                           RowsWrittenCase{"Matching", 20, true}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Header words and table are written as the model holds them, however few or
// inconsistent: nothing is checked or repaired.
TEST(SerializeSpriteFileTest, WritesTheListsAsLongAsTheyAre) {
  SpriteFile file;
  file.indexStart = 7;
  file.tableStart = 8;
  file.dataStart = 9;
  file.offsets = {1, -1, 0x01020304};
  // Three header words, then the three table entries: -1 becomes FF FF FF FF, and 0x01020304 is
  // written lowest byte first.
  EXPECT_EQ(SerializeSpriteFile(file), Hex("07 00 00 00 08 00 00 00 09 00 00 00"
                                           " 01 00 00 00 FF FF FF FF 04 03 02 01"));
}

// ---------------------------------------------------------------------------
// WriteSpriteFile

// Every line of the sprite full of words, index mixed in: 8,714 bytes of
// rows, so that 81 of them span many of the writer's blocks.
SpriteRecord FullRecord(int index) {
  SpriteRecord record = test::EmptyRecord();
  record.left = 0;
  record.top = 0;
  record.right = 64;
  record.bottom = 64;
  for (int line = 0; line < 64; ++line) {
    std::vector<PixelWord> words(64);
    for (std::size_t x = 0; x < words.size(); ++x) {
      // Index, line and column all feed the word, wrapped to PixelWord, so records and lines
      // differ and a block written at the wrong place shows in the comparison.
      words[x] = static_cast<PixelWord>(index * 4099 + line * 67 + static_cast<int>(x));
    }
    record.rows.push_back(RowOf(0, std::move(words)));
  }
  // 64 rows of 8 + 128 bytes plus the trailer: 8714.
  record.dataSize = RowDataSize(record.rows);
  return record;
}

std::vector<SpriteRecord> FullRecords() {
  std::vector<SpriteRecord> records;
  // 81 full records make 1636 + 81 × (45 + 8714) = 711,115 bytes.
  records.reserve(81);
  for (int i = 0; i < 81; ++i) {
    records.push_back(FullRecord(i));
  }
  return records;
}

// Writes file's records into a staged file at path and commits it, as the
// conversion writes Static.spr.
void WriteAndCommit(const std::string& path, const SpriteFile& file) {
  FileCommit commit;
  // Bytes go to the staged file, and the target at path changes only through Commit, as the
  // failure tests below check; the test expects Commit to return an empty result.
  test::WriteRecords(commit.Add(path, WhenTaken::Replace), file);
  EXPECT_TRUE(commit.Commit().empty());
}

TEST(WriteSpriteFileTest, WritesWhatSerializeSpriteFileWould) {
  std::vector<SpriteRecord> mixed(81, test::EmptyRecord());
  // Every third record, starting at 0, is full; records 1 and 2 keep the contents set just below.
  for (std::size_t i = 0; i < mixed.size(); i += 3) {
    mixed[i] = FullRecord(static_cast<int>(i));
  }
  mixed[1] = test::WorkedExampleRecord();
  mixed[2].rows = {RowOf(4, {0x1234})}; // rows that dataSize 10 leaves out
  const struct {
    const char* name;
    std::vector<SpriteRecord> records;
  } cases[] = {{"all empty", std::vector<SpriteRecord>(81, test::EmptyRecord())},
               {"mixed", mixed},
               {"all full", FullRecords()},
               {"no records", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so one case's file cannot affect the next.
    test::TempFolder folder;
    SpriteFile file;
    file.sprites = c.records;
    test::CompleteTable(file);
    WriteAndCommit(folder.File("Static.spr"), file);
    EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")), SerializeSpriteFile(file));
  }
}

TEST(WriteSpriteFileTest, OnlyIntoAnEmptyFile) {
  test::TempFolder folder;
  StagedFile staged(folder.File("Static.spr"));
  // A single byte already written makes the writer refuse with logic_error.
  staged.Write(std::vector<std::byte>(1));
  EXPECT_THROW(test::WriteRecords(staged, AllEmptyFile()), std::logic_error);
}

// The room kept for the table follows the count: records beyond it, or
// fewer, are a fault of the caller.
TEST(WriteSpriteFileTest, TakesExactlyTheRecordsItWasBegunFor) {
  const SpriteRecord record = test::EmptyRecord();
  for (const int handed : {1, 3}) {
    SCOPED_TRACE(std::to_string(handed) + " records for 2");
    test::TempFolder folder;
    StagedFile staged(folder.File("Static.spr"));
    // Two records are announced; handing one is too few and three too many, and both must throw
    // logic_error.
    EXPECT_THROW(WriteSpriteFile(staged, 2,
                                 [&](SpriteSink& sink) {
                                   for (int k = 0; k < handed; ++k) {
                                     sink.Add(record);
                                   }
                                 }),
                 std::logic_error);
  }
}

// Each record is needed only while Add runs: one record, changed between
// calls, gives every record its own bytes.
TEST(WriteSpriteFileTest, EachRecordIsTakenAsItIsHandedOn) {
  std::vector<SpriteRecord> records(81, test::EmptyRecord());
  records[3] = test::WorkedExampleRecord();
  records[80] = FullRecord(80);
  SpriteFile file;
  file.sprites = records;
  test::CompleteTable(file);
  test::TempFolder folder;
  {
    FileCommit commit;
    WriteSpriteFile(commit.Add(folder.File("Static.spr"), WhenTaken::Replace), 81,
                    [&](SpriteSink& sink) {
                      SpriteRecord reused;
                      for (const SpriteRecord& record : records) {
                        reused = record;
                        sink.Add(reused);
                        // The rows are changed right after Add, so if the writer held on to the
                        // record instead of taking it at once, the bytes would differ from
                        // SerializeSpriteFile.
                        reused.rows.assign(3, RowOf(0, {0xDEAD}));
                      }
                    });
    EXPECT_TRUE(commit.Commit().empty());
  }
  EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")), SerializeSpriteFile(file));
}

// A write that fails once blocks are out: the earlier file stays, and the
// new one goes with its StagedFile.
TEST(WriteSpriteFileTest, FailingAfterSomeBlocksLeavesTheFolderAsItWas) {
  // Without a way to cap file size on this platform the failure cannot be forced, so the test
  // skips.
  if (const char* reason = test::lacking::LimitOnFileSize()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  const std::vector<std::byte> previous(10000, std::byte{0x5A});
  test::WriteBytes(path, previous);

  std::optional<ErrorInfo> error;
  {
    // The full file is 711,115 bytes, so a 300,000-byte limit stops it after several blocks have
    // gone out; the braces end the limit before the checks.
    const FileSizeLimit limit(300000);
    error = CaughtError([&] { WriteAndCommit(path, CompleteFile(FullRecords())); });
  }

  ASSERT_TRUE(error.has_value()) << "the write did not fail";
  // Going over the file size limit is reported with the disk-full number.
  EXPECT_EQ(error->Number(), platform_errors::kDiskFull);
  EXPECT_EQ(test::ReadBytes(path), previous);
  // Only the earlier file remains, so no temporary file was left behind.
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"Static.spr"});
}

using Names = std::vector<std::string>;

TEST(WriteSpriteFileTest, WritesTheSerializedBytesAndNothingElse) {
  test::TempFolder folder;
  std::vector<SpriteRecord> records(81, test::EmptyRecord());
  records[40] = test::WorkedExampleRecord();
  const SpriteFile file = CompleteFile(records);

  WriteAndCommit(folder.File("Static.spr"), file);

  EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")), SerializeSpriteFile(file));
  EXPECT_EQ(folder.Listing(), Names{"Static.spr"});
}

TEST(WriteSpriteFileTest, ReplacesALongerFileEntirely) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  // The earlier file is longer than the new 6091 bytes, so any leftover tail would show in the
  // size.
  test::WriteBytes(path, std::vector<std::byte>(20000, std::byte{0x5A}));

  WriteAndCommit(path, AllEmptyFile());

  const std::vector<std::byte> written = test::ReadBytes(path);
  EXPECT_EQ(written.size(), 6091U);
  EXPECT_EQ(written, SerializeSpriteFile(AllEmptyFile()));
  EXPECT_EQ(folder.Listing(), Names{"Static.spr"});
}

class FailedWriteTest : public ::testing::TestWithParam<bool> {};

// A write that stops after 4096 of the 6091 bytes: the earlier file (if any)
// stays byte for byte, and no partial or temporary file remains.
TEST_P(FailedWriteTest, WriteFailingMidwayLeavesTheFolderAsItWas) {
  if (const char* reason = test::lacking::LimitOnFileSize()) {
    GTEST_SKIP() << reason;
  }
  // True puts an earlier file at the target first; false starts with an empty folder.
  const bool previousFile = GetParam();
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  const std::vector<std::byte> previous(10000, std::byte{0x5A});
  if (previousFile) {
    test::WriteBytes(path, previous);
  }

  std::optional<ErrorInfo> error;
  {
    // 4096 is below the 6091 bytes of an all-empty file, so the write stops partway.
    const FileSizeLimit limit(4096);
    error = CaughtError([&] { WriteAndCommit(path, AllEmptyFile()); });
  }

  ASSERT_TRUE(error.has_value()) << "the write did not fail";
  EXPECT_EQ(error->Number(), platform_errors::kDiskFull);
  EXPECT_EQ(error->Source(), path); // the limit is that file's, not the disk's
  EXPECT_EQ(error->Description(), test::ErrorText(test::os_error::kFileTooLarge));
  if (previousFile) {
    EXPECT_EQ(test::ReadBytes(path), previous);
    EXPECT_EQ(folder.Listing(), Names{"Static.spr"});
  } else {
    // Without an earlier file nothing is left at all, not even an empty Static.spr.
    EXPECT_EQ(folder.Listing(), Names{});
  }
}

INSTANTIATE_TEST_SUITE_P(Target, FailedWriteTest, ::testing::Bool(), [](const auto& testParam) {
  return std::string(testParam.param ? "OverPreviousFile" : "NoPreviousFile");
});

// 53 on POSIX, which has one error for both; 76 "path not found" on Windows.
TEST(WriteSpriteFileTest, MissingFolderGivesNotFoundFromTheProgram) {
  test::TempFolder folder;
  // The folder "absent" is never created, so the target's parent does not exist.
  const std::string path = (folder.Path() / "absent" / "Static.spr").string();

  const auto error = CaughtError([&] { WriteAndCommit(path, AllEmptyFile()); });

  ASSERT_TRUE(error.has_value());
  const ErrorInfo expected = PlatformError(test::os_error::kFolderNotFound);
  EXPECT_EQ(error->Number(), expected.Number());
  // Unlike the size-limit failure, this error has the program title as its source, not the path.
  EXPECT_EQ(error->Source(), kProgramTitle);
  EXPECT_EQ(error->Description(), expected.Description());
  EXPECT_EQ(folder.Listing(), Names{});
}

// The bytes are all written and only the final rename fails: the temporary
// file must still go.
TEST(WriteSpriteFileTest, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  // A folder holding a file takes the target's name, so a file cannot be renamed over it.
  std::filesystem::create_directory(path);
  test::WriteBytes(folder.File("Static.spr/inside"), {std::byte{1}});

  const auto error = CaughtError([&] { WriteAndCommit(path, AllEmptyFile()); });

  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Number(), test::FolderError().Number());
  EXPECT_EQ(error->Source(), path); // a refusal of the tool's own names its file
  EXPECT_EQ(folder.Listing(), Names{"Static.spr"});
  // The folder and the file inside it must be left untouched.
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(test::ReadBytes(folder.File("Static.spr/inside")),
            std::vector<std::byte>{std::byte{1}});
}

} // namespace
} // namespace tamblor

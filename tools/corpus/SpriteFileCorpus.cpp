/*
 * Builds the named byte files of the sprite-file corpus. Each case starts from a SpriteFile model,
 * mostly OneEmptyRecordFile or TwoRecordsFile, and changes its header words, table entries or
 * record fields. The model is then serialized with SerializeSpriteFile, and some cases afterwards
 * cut bytes with Truncated or put bytes in with Inserted. Table entries come in groups of
 * kEntriesPerRecord per record, followed by one closing entry, and SetGroup rewrites one whole
 * group. Any case that puts bytes in must move every table position after them by the same count.
 * SpriteFileCorpus gathers the cases in order and turns each name into a path under the corpus
 * folder.
 */
#include "SpriteFileCorpus.h"

#include "sheet/SheetGrid.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/SpriteFixtures.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace tamblor::corpus {

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// One record after a complete table, as its model is.
Bytes OneRecord(const SpriteRecord& sprite) {
  return SerializeSpriteFile(WithCompleteTable({sprite}));
}

// The one-record file with its header words or table changed.
Bytes OneEmptyWith(const std::function<void(SpriteFile&)>& change) {
  // A fresh model is built on each call, so every change starts from the unaltered one-record
  // file. The change is not checked against anything.
  SpriteFile spriteFile = OneEmptyRecordFile();
  change(spriteFile);
  return SerializeSpriteFile(spriteFile);
}

// The one-record file whose empty record has this dataSize while the table
// keeps the honest 55 bytes.
Bytes EmptyRecordClaiming(std::int32_t dataSize) {
  SpriteFile spriteFile = OneEmptyRecordFile();
  // Only the record's own field changes. The table was built earlier, so its closing entry still
  // counts the empty record's real bytes.
  spriteFile.sprites[0].dataSize = dataSize;
  return SerializeSpriteFile(spriteFile);
}

// The empty record with this dataSize, the table counting it, and the file
// ending where the table says: the trailer cut short.
Bytes EmptyRecordShortOfItsTrailer(std::int32_t dataSize) {
  SpriteRecord sprite = test::EmptyRecord();
  sprite.dataSize = dataSize;
  const SpriteFile spriteFile = WithCompleteTable({sprite});
  // The addition is done in int64 so that a large dataStart plus the closing entry cannot overflow
  // int32 before the cast. The table is built from the altered dataSize, so cutting the file at
  // that sum drops the trailer bytes that the record still carries beyond it.
  return Truncated(
      SerializeSpriteFile(spriteFile),
      static_cast<std::size_t>(std::int64_t{spriteFile.dataStart} + spriteFile.offsets.back()));
}

// Sets the five entries of record k's group.
void SetGroup(SpriteFile& spriteFile, std::size_t k, std::int32_t position) {
  for (std::size_t j = 0; j < kEntriesPerRecord; ++j) {
    // at() throws std::out_of_range once an index passes the table's end, after the entries before
    // it have already been written. For example, k = 1 on a one-record file writes index 5, the
    // closing entry, then throws at index 6.
    spriteFile.offsets.at(kEntriesPerRecord * k + j) = position;
  }
}

// A file with this table and these records, the header words around a table
// right after them.
SpriteFile FileWithTable(std::vector<std::int32_t> offsets, std::vector<SpriteRecord> sprites) {
  SpriteFile spriteFile;
  spriteFile.offsets = std::move(offsets);
  spriteFile.sprites = std::move(sprites);
  // dataStart sits right after however many entries are given, so the table length matches counts
  // such as 2 or 7 that fit no whole number of groups.
  spriteFile.dataStart = static_cast<std::int32_t>(DataStartAfter(spriteFile.offsets.size()));
  return spriteFile;
}

// One row of a 64 × 64 sprite at line 0, whose head says length bytes
// while two words follow.
Bytes RowClaimingLength(std::int32_t length) {
  return OneRecord(RecordWithRows(0, 0, 2, 1, {SpriteRow{0, length, {0x0001, 0x0002}}}));
}

Bytes TwoRecordsWithGap() {
  SpriteFile spriteFile = TwoRecordsFile();
  constexpr std::int32_t kGap = 4;
  // This is taken before the table changes, so it is the second record's old position, which is
  // where the gap bytes go.
  const std::size_t second = RecordStart(spriteFile, 1);
  // offsets[kEntriesPerRecord] is the first entry of group 1. The group and the closing entry both
  // move by 4 so the table still points at the shifted record and at the new end of the data.
  SetGroup(spriteFile, 1, spriteFile.offsets[kEntriesPerRecord] + kGap);
  spriteFile.offsets.back() += kGap;
  return Inserted(SerializeSpriteFile(spriteFile), second, kGap, 0x99);
}

Bytes RowBytesUnusedBeforeTrailer() {
  constexpr std::int32_t kUnused = 6;
  SpriteRecord sprite = test::WorkedExampleRecord();
  sprite.dataSize += kUnused;
  const SpriteFile spriteFile = WithCompleteTable({sprite});
  // The writer writes the rows with no padding, so the trailer begins at the original dataSize
  // less kTrailerSize past the fixed part. Putting the 6 bytes in there leaves the trailer at the
  // end of the enlarged dataSize.
  const std::size_t trailer = RecordStart(spriteFile, 0) +
                              static_cast<std::size_t>(kRecordFixedSize) +
                              static_cast<std::size_t>(sprite.dataSize - kUnused - kTrailerSize);
  return Inserted(SerializeSpriteFile(spriteFile), trailer, kUnused, 0x42);
}

Bytes IndexRegionBeforeTable() {
  SpriteFile spriteFile = OneEmptyRecordFile();
  constexpr std::int32_t kIndexBytes = 8;
  // The index takes the table's usual place, and the table and the data each move 8 bytes later.
  // Offsets count from dataStart, so the table entries stay unchanged.
  spriteFile.indexStart = kTableStart;
  spriteFile.tableStart += kIndexBytes;
  spriteFile.dataStart += kIndexBytes;
  Bytes bytes = SerializeSpriteFile(spriteFile);
  // Both inserts go at the same place, so the second insert's four 0xAA bytes come before the four
  // 0xBB bytes.
  bytes = Inserted(std::move(bytes), kTableStart, kIndexBytes / 2, 0xBB);
  return Inserted(std::move(bytes), kTableStart, kIndexBytes / 2, 0xAA);
}

Bytes TagZeroReservedAndTrailerSet() {
  SpriteRecord sprite = test::EmptyRecord();
  sprite.reserved.fill(0xFF);
  sprite.tag = 0;
  sprite.trailer.fill(0xEE);
  return OneRecord(sprite);
}

Bytes TallSprite() {
  SpriteRecord sprite =
      RecordWithRows(0, 98, 2, 100, {SpriteRow{0, 4, {0x7FFF, 0x8000}}, SpriteRow{2, 2, {0x0001}}});
  // The height is set after RecordWithRows, so it overrides whatever height that helper gave the
  // record.
  sprite.height = 100;
  return OneRecord(sprite);
}

// One row, a flagged word, for a sprite of this height at its last line.
Bytes HeightWithLastLine(std::int32_t height, std::int32_t top) {
  // The bottom is top + 1. For height-int-max, top = kIntMax - 1 gives a bottom of exactly
  // kIntMax, which does not overflow.
  SpriteRecord sprite = RecordWithRows(0, top, 1, top + 1, {SpriteRow{0, 2, {0x8001}}});
  sprite.height = height;
  return OneRecord(sprite);
}

Bytes NegativeWidth() {
  SpriteRecord sprite = RecordWithRows(40, 3, -5, 4, {SpriteRow{0, 4, {0x7C1F, 0x1111}}});
  // The width is overridden after the record is built, so only the width field turns negative.
  sprite.width = -kCellSize;
  return OneRecord(sprite);
}

} // namespace

SpriteFile OneEmptyRecordFile() {
  return WithCompleteTable({test::EmptyRecord()});
}

SpriteFile TwoRecordsFile() {
  return WithCompleteTable({test::WorkedExampleRecord(), test::EmptyRecord()});
}

SpriteFile OverlappingRecordsFile() {
  SpriteFile spriteFile = TwoRecordsFile();
  // Positions count from dataStart, where the first record begins at 0, so 40 falls inside the
  // first record.
  SetGroup(spriteFile, 1, 40);
  return spriteFile;
}

std::vector<CorpusFile> SpriteFileCorpus() {
  // This is serialized once and shared: it is the base for the cut and extended cases, and it
  // supplies the file length in data-start-beyond-file-end.
  const Bytes oneEmpty = SerializeSpriteFile(OneEmptyRecordFile());
  std::vector<std::pair<std::string, Bytes>> files{
      // Well-formed files.
      {"valid-no-records", SerializeSpriteFile(FileWithTable({0}, {}))},
      {"valid-one-empty-record", oneEmpty},
      {"valid-two-records", SerializeSpriteFile(TwoRecordsFile())},
      {"valid-worked-example-record", OneRecord(test::WorkedExampleRecord())},
      {"height-100-tall-sprite", TallSprite()},
      {"tag-zero-reserved-and-trailer-set", TagZeroReservedAndTrailerSet()},
      {"index-region-before-table", IndexRegionBeforeTable()},
      {"gap-between-records", TwoRecordsWithGap()},
      {"row-bytes-unused-before-trailer", RowBytesUnusedBeforeTrailer()},
      // Too short for the header words.
      {"empty", {}},
      {"header-11-bytes", Truncated(oneEmpty, kHeaderWordsSize - 1)},
      {"header-only", Truncated(oneEmpty, kHeaderWordsSize)},
      // Header words.
      {"index-start-int-min", OneEmptyWith([](SpriteFile& f) { f.indexStart = kIntMin; })},
      {"table-start-below-12", OneEmptyWith([](SpriteFile& f) { f.tableStart = 8; })},
      {"table-start-negative", OneEmptyWith([](SpriteFile& f) { f.tableStart = -4; })},
      {"table-start-int-max", OneEmptyWith([](SpriteFile& f) {
         f.tableStart = kIntMax;
         f.dataStart = kIntMax;
       })},
      {"data-start-before-table-start", OneEmptyWith([](SpriteFile& f) { f.dataStart = 8; })},
      {"data-start-beyond-file-end", OneEmptyWith([&](SpriteFile& f) {
         // oneEmpty is captured by reference. That holds only because OneEmptyWith runs the lambda
         // at once, while oneEmpty is alive. The value points 4 bytes past the file's end.
         f.dataStart = static_cast<std::int32_t>(oneEmpty.size()) + 4;
       })},
      {"data-start-int-max", OneEmptyWith([](SpriteFile& f) { f.dataStart = kIntMax; })},
      // The table.
      {"table-empty", OneEmptyWith([](SpriteFile& f) { f.dataStart = f.tableStart; })},
      {"table-length-not-multiple-of-4", OneEmptyWith([](SpriteFile& f) { f.dataStart -= 1; })},
      {"entry-count-2", SerializeSpriteFile(FileWithTable({0, 0}, {}))},
      {"entry-count-7", SerializeSpriteFile(FileWithTable({0, 0, 0, 0, 0, 0, kSmallestRecord},
                                                          {test::EmptyRecord()}))},
      {"group-entries-differ", OneEmptyWith([](SpriteFile& f) {
         // The group holds one value of each kind: zero, odd, negative and both int32 limits. The
         // closing entry keeps kSmallestRecord.
         f.offsets = {0, 7, -3, kIntMax, kIntMin, kSmallestRecord};
       })},
      {"closing-entry-int-max", OneEmptyWith([](SpriteFile& f) { f.offsets.back() = kIntMax; })},
      {"closing-entry-negative",
       OneEmptyWith([](SpriteFile& f) { f.offsets.back() = -f.dataStart; })},
      {"table-ends-before-file-end", Inserted(oneEmpty, oneEmpty.size(), 1, 0x00)},
      {"table-ends-past-file-end", Truncated(oneEmpty, oneEmpty.size() - 1)},
      {"more-records-than-bytes",
       SerializeSpriteFile(
           FileWithTable({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSmallestRecord}, {test::EmptyRecord()}))},
      // Where the records lie.
      {"record-at-entry-int-min", OneEmptyWith([](SpriteFile& f) { SetGroup(f, 0, kIntMin); })},
      {"record-before-data-start", OneEmptyWith([](SpriteFile& f) { SetGroup(f, 0, -4); })},
      {"record-fixed-part-past-file-end", OneEmptyWith([](SpriteFile& f) { SetGroup(f, 0, 20); })},
      {"records-overlap", SerializeSpriteFile(OverlappingRecordsFile())},
      {"records-out-of-order",
       [] {
         SpriteFile f = TwoRecordsFile();
         // The second record's position is read before group 1 is overwritten; the two groups then
         // swap places.
         const std::int32_t second = f.offsets[kEntriesPerRecord];
         SetGroup(f, 1, 0);
         SetGroup(f, 0, second);
         return SerializeSpriteFile(f);
       }()},
      {"records-same-position",
       [] {
         SpriteFile f = WithCompleteTable({test::EmptyRecord(), test::EmptyRecord()});
         // Both groups point at position 0 while two records' bytes are written, so the table no
         // longer counts the second record.
         SetGroup(f, 1, 0);
         return SerializeSpriteFile(f);
       }()},
      // dataSize.
      {"datasize-zero", EmptyRecordShortOfItsTrailer(0)},
      {"datasize-9", EmptyRecordShortOfItsTrailer(kTrailerSize - 1)},
      {"datasize-negative", EmptyRecordClaiming(-kRecordFixedSize)},
      {"datasize-int-max", EmptyRecordClaiming(kIntMax)},
      {"datasize-past-file-end", EmptyRecordClaiming(kTrailerSize + 1)},
      {"datasize-10-with-bottom-above-top",
       [] {
         SpriteRecord sprite = test::EmptyRecord();
         // Only top changes, so dataSize keeps the empty record's value while the bottom now lies
         // above the top.
         sprite.top = 0;
         return OneRecord(sprite);
       }()},
      // Bounds and rows.
      {"bottom-below-top", OneRecord(RecordWithRows(0, 5, 2, 3, {SpriteRow{0, 2, {0x0001}}}))},
      {"rows-int-min-to-int-max",
       OneRecord(RecordWithRows(0, kIntMin, 2, kIntMax, {SpriteRow{0, 2, {0x0001}}}))},
      {"top-near-int-max",
       OneRecord(RecordWithRows(0, kIntMax - 1, 2, kIntMax, {SpriteRow{0, 2, {0x7FFF}}}))},
      {"top-negative-rows-above-cell",
       OneRecord(RecordWithRows(
           0, -2, 2, 1,
           {SpriteRow{0, 2, {0x0001}}, SpriteRow{0, 2, {0x0002}}, SpriteRow{0, 2, {0x0003}}}))},
      {"height-int-max", HeightWithLastLine(kIntMax, kIntMax - 1)},
      {"height-int-min", HeightWithLastLine(kIntMin, 0)},
      {"width-negative-bounds-swapped", NegativeWidth()},
      {"row-heads-do-not-fit",
       OneRecord(RecordWithRows(0, 0, 2, 3, {SpriteRow{0, 0, {}}, SpriteRow{0, 0, {}}}))},
      {"last-row-words-past-datasize",
       OneRecord(
           RecordWithRows(0, 0, 2, 2, {SpriteRow{0, 2, {0x0001}}, SpriteRow{0, 4, {0x0001}}}))},
      {"row-length-zero",
       OneRecord(
           RecordWithRows(0, 10, kCellSize, 12, {SpriteRow{0, 0, {}}, SpriteRow{4, 2, {0x1234}}}))},
      {"row-length-odd", RowClaimingLength(3)},
      {"row-length-negative", RowClaimingLength(-2)},
      {"row-length-past-datasize", RowClaimingLength(6)},
      {"row-length-int-max-even", RowClaimingLength(kIntMax - 1)},
      {"row-offset-negative",
       OneRecord(RecordWithRows(0, 0, kCellSize, 1, {SpriteRow{-4, 6, {0x7C00, 0x03E0, 0x001F}}}))},
      {"row-offset-odd-past-cell",
       OneRecord(RecordWithRows(0, 0, kCellSize, 1, {SpriteRow{kIntMax, 4, {0x7FFF, 0x7FFF}}}))},
  };
  std::vector<CorpusFile> corpus;
  corpus.reserve(files.size());
  // The reference is not const so that each byte vector can be moved out rather than copied. files
  // is not used after this loop.
  for (auto& [name, bytes] : files) {
    corpus.push_back({"spritefile/" + name + ".spr", std::move(bytes)});
  }
  return corpus;
}

} // namespace tamblor::corpus

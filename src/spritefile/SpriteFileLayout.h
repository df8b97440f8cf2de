#pragma once

// The byte layout of a sprite file ("Static.spr"): three header words, the
// offset table, then the records back to back, all little-endian and packed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamblor {

inline constexpr int kSpriteCount = 81;

inline constexpr std::int32_t kHeaderWordsSize = 12; // indexStart, tableStart, dataStart
inline constexpr std::int32_t kTableEntrySize = 4;
// The table holds each record's position (counted from dataStart) five
// times, then a closing entry: the total size of the records.
inline constexpr int kEntriesPerRecord = 5;
inline constexpr int kOffsetEntries = kEntriesPerRecord * kSpriteCount + 1; // 406
inline constexpr std::int32_t kTableStart = kHeaderWordsSize;

// Where the records start when a table of tableEntries entries follows the
// header words: 12 + 4 × tableEntries.
[[nodiscard]] constexpr std::int64_t DataStartAfter(std::size_t tableEntries) {
  return std::int64_t{kTableStart} +
         std::int64_t{kTableEntrySize} * static_cast<std::int64_t>(tableEntries);
}
inline constexpr std::int32_t kDataStart =
    static_cast<std::int32_t>(DataStartAfter(kOffsetEntries));
static_assert(kDataStart == 1636);

// A record: its fixed part (kRecordFields), then its rows (only when
// dataSize > 10) and a 10-byte trailer. dataSize counts the rows' bytes and
// the trailer.

// One field of a record's fixed part: where it starts, counted from the
// record's first byte, and how many bytes it takes.
struct RecordField {
  std::string_view name;
  std::int32_t offset;
  std::int32_t size;
};

inline constexpr RecordField kReservedField{"reserved", 0, 16};
inline constexpr RecordField kWidthField{"width", 16, 4};
inline constexpr RecordField kHeightField{"height", 20, 4};
inline constexpr RecordField kLeftField{"left", 24, 4};
inline constexpr RecordField kTopField{"top", 28, 4};
inline constexpr RecordField kRightField{"right", 32, 4};
inline constexpr RecordField kBottomField{"bottom", 36, 4};
inline constexpr RecordField kTagField{"tag", 40, 1};
// Straight after the one-byte tag: the game reads the part packed.
inline constexpr RecordField kDataSizeField{"dataSize", 41, 4};

// The fixed part in file order.
inline constexpr std::array<RecordField, 9> kRecordFields{
    kReservedField, kWidthField,  kHeightField, kLeftField,    kTopField,
    kRightField,    kBottomField, kTagField,    kDataSizeField};

// Each field starts where the one before it ends, the first at byte 0.
[[nodiscard]] constexpr bool RecordFieldsArePacked() {
  std::int32_t next = 0;
  for (const RecordField& field : kRecordFields) {
    if (field.offset != next || field.size <= 0) {
      return false;
    }
    next += field.size;
  }
  return true;
}
static_assert(RecordFieldsArePacked());

[[nodiscard]] constexpr std::int32_t SumOfRecordFieldSizes() {
  std::int32_t sum = 0;
  for (const RecordField& field : kRecordFields) {
    sum += field.size;
  }
  return sum;
}
inline constexpr std::int32_t kRecordFixedSize = SumOfRecordFieldSizes();
static_assert(kRecordFixedSize == kDataSizeField.offset + kDataSizeField.size);
static_assert(kRecordFixedSize == 45);

// A row's head, counted from the row's first byte; its pixel words follow.
inline constexpr RecordField kRowOffsetField{"offset", 0, 4};
inline constexpr RecordField kRowLengthField{"length", 4, 4};
inline constexpr std::int32_t kRowHeaderSize = kRowLengthField.offset + kRowLengthField.size;
static_assert(kRowOffsetField.offset + kRowOffsetField.size == kRowLengthField.offset);
static_assert(kRowHeaderSize == 8);

inline constexpr std::int32_t kTrailerSize = 10;
inline constexpr std::int32_t kSmallestRecord = kRecordFixedSize + kTrailerSize; // 55
inline constexpr std::uint8_t kSpriteTag = 253;

// The largest sprite the reader accepts rows for. The game shows a unit in
// its 64-column cell and hides a health bar with a sprite as tall as the
// unit icon height, 1024 lines at most; twice the cell's width leaves room
// for tools that keep transparent pixels beside a unit in a wider sprite.
// A record holds at most this many rows, and a row at most this many words.
inline constexpr std::int32_t kMaxSpriteColumns = 128;
inline constexpr std::int32_t kMaxSpriteLines = 1024;

// Bytes a record with this dataSize takes in the file; 64-bit, so that no
// value read from a file can overflow it.
[[nodiscard]] constexpr std::int64_t RecordSize(std::int32_t dataSize) {
  return std::int64_t{kRecordFixedSize} + dataSize;
}

// Bytes a row of length bytes of pixel words (2 per word) takes in the file.
[[nodiscard]] constexpr std::int64_t RowSize(std::int64_t length) {
  return std::int64_t{kRowHeaderSize} + length;
}

// The longest sprite file the reader accepts: its 81 records at their
// largest, each with kMaxSpriteLines rows of kMaxSpriteColumns words, back to
// back after the header and the table:
//   1636 + 81 × (45 + 10 + 1024 × (8 + 2 × 128)) = 1636 + 81 × 270,391
//   = 21,903,307 bytes (the tool's own files take at most 711,115).
// Bytes the reader skips (an index region, gaps between records, row bytes
// no row uses) count against the same length.
inline constexpr std::int64_t kLargestRecord =
    kSmallestRecord + std::int64_t{kMaxSpriteLines} * RowSize(2 * std::int64_t{kMaxSpriteColumns});
inline constexpr std::int64_t kLongestSpriteFile =
    std::int64_t{kDataStart} + std::int64_t{kSpriteCount} * kLargestRecord;
static_assert(kLargestRecord == 270391 && kLongestSpriteFile == 21903307);

} // namespace tamblor

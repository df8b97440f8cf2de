/*
 * Derives a sprite file's offset table from its records' dataSizes. RecordPositions sums
 * RecordSize in 64 bits from 0, Narrowed turns each position into a 32-bit entry, and TableOf
 * repeats each record's position in five entries before the closing one. OffsetTableFor serves a
 * writer that holds only sizes; RebuildTable fills a whole model's table and the header words that
 * follow from it.
 */
#include "spritefile/SpriteSizes.h"

namespace tamblor {

namespace {

std::vector<std::int32_t> Narrowed(const std::vector<std::int64_t>& positions) {
  std::vector<std::int32_t> entries;
  entries.reserve(positions.size());
  for (const std::int64_t position : positions) {
    entries.push_back(static_cast<std::int32_t>(position));
  }
  return entries;
}

// Each record's position in its five entries, then the closing entry.
std::vector<std::int32_t> TableOf(const std::vector<std::int32_t>& positions) {
  std::vector<std::int32_t> table;
  // With no records, positions is {0} and the table is that closing entry alone.
  table.reserve(kEntriesPerRecord * (positions.size() - 1) + 1);
  for (std::size_t k = 0; k + 1 < positions.size(); ++k) {
    // Positions {0, 55, 120} give five 0s, five 55s, then 120: eleven entries, 5n + 1 for n = 2.
    table.insert(table.end(), kEntriesPerRecord, positions[k]);
  }
  table.push_back(positions.back());
  return table;
}

} // namespace

std::int64_t RowDataBytes(std::span<const SpriteRow> rows) {
  // Counts each row by its length field, not by the number of its pixels.
  std::int64_t size = kTrailerSize;
  for (const SpriteRow& row : rows) {
    size += RowSize(row.length);
  }
  return size;
}

std::int32_t RowDataSize(std::span<const SpriteRow> rows) {
  return static_cast<std::int32_t>(RowDataBytes(rows));
}

std::vector<std::int32_t> DataSizes(std::span<const SpriteRecord> sprites) {
  std::vector<std::int32_t> sizes;
  sizes.reserve(sprites.size());
  for (const SpriteRecord& sprite : sprites) {
    sizes.push_back(sprite.dataSize);
  }
  return sizes;
}

std::vector<std::int64_t> RecordPositions(std::span<const std::int32_t> dataSizes) {
  std::vector<std::int64_t> positions;
  positions.reserve(dataSizes.size() + 1);
  positions.push_back(0);
  for (const std::int32_t dataSize : dataSizes) {
    positions.push_back(positions.back() + RecordSize(dataSize));
  }
  return positions;
}

std::vector<std::int32_t> ComputeOffsets(const SpriteFile& spriteFile) {
  return Narrowed(RecordPositions(DataSizes(spriteFile.sprites)));
}

std::vector<std::int32_t> OffsetTableFor(std::span<const std::int32_t> dataSizes) {
  return TableOf(Narrowed(RecordPositions(dataSizes)));
}

std::vector<std::int32_t> OffsetTable(const SpriteFile& spriteFile) {
  // One call of ComputeOffsets serves every entry.
  return TableOf(ComputeOffsets(spriteFile));
}

void RebuildTable(SpriteFile& spriteFile) {
  spriteFile.offsets = OffsetTable(spriteFile);
  spriteFile.tableStart = kTableStart;
  // Uses the entry count just set, so it must come after offsets is assigned.
  spriteFile.dataStart = static_cast<std::int32_t>(DataStartAfter(spriteFile.offsets.size()));
}

} // namespace tamblor

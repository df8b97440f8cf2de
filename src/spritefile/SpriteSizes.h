#pragma once

// The size computations behind a sprite file's offset table: the bytes of a
// record's rows, the records' positions and the table they make.

#include "spritefile/SpriteFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tamblor {

// Bytes the rows take in the file plus the 10-byte trailer, in 64 bits so
// that no model can overflow it: the sum of RowSize(length) over rows, plus 10.
std::int64_t RowDataBytes(std::span<const SpriteRow> rows);

// RowDataBytes as a record's dataSize holds it (32 bits).
std::int32_t RowDataSize(std::span<const SpriteRow> rows);

// The dataSize of each record, in order.
std::vector<std::int32_t> DataSizes(std::span<const SpriteRecord> sprites);

// Positions of records of these dataSizes counted from dataStart, in 64 bits
// so that no sizes can overflow them: one entry more than there are records;
// entry 0 is 0, entry k + 1 is entry k + RecordSize(dataSizes[k]).
std::vector<std::int64_t> RecordPositions(std::span<const std::int32_t> dataSizes);

// RecordPositions of spriteFile's records as the table's 32-bit entries hold them.
std::vector<std::int32_t> ComputeOffsets(const SpriteFile& spriteFile);

// The offset table for records of these dataSizes: the position of record k
// (ComputeOffsets's entry k) in each of its five entries, then the closing
// entry (406 entries for 81 sprites). For the writer that streams records
// and keeps only their sizes.
std::vector<std::int32_t> OffsetTableFor(std::span<const std::int32_t> dataSizes);

// The offset table of spriteFile's records, made from ComputeOffsets: what
// the conversion's last step fills in (RebuildTable).
std::vector<std::int32_t> OffsetTable(const SpriteFile& spriteFile);

// Sets offsets to OffsetTable(spriteFile), tableStart to the end of the
// header words and dataStart to the end of the table (DataStartAfter), as
// the conversion writes them. Leaves indexStart and the records as they are.
void RebuildTable(SpriteFile& spriteFile);

} // namespace tamblor

#pragma once

// The two size computations behind a sprite file's offset table.

#include "spritefile/SpriteFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tamblor {

// Bytes the rows take in the file plus the 10-byte trailer:
// the sum of (length + 8) over rows, plus 10.
std::int32_t RowDataSize(std::span<const SpriteRow> rows);

// Positions of the records counted from dataStart: one entry more than there
// are sprites; entry 0 is 0, entry i is entry i − 1 + 45 + dataSize of record i − 1.
std::vector<std::int32_t> ComputeOffsets(const SpriteFile& spriteFile);

// The offset table of spriteFile: ComputeOffsets's entry k in each of the
// five entries of record k, then the closing entry (406 entries for 81
// sprites).
std::vector<std::int32_t> OffsetTable(const SpriteFile& spriteFile);

} // namespace tamblor

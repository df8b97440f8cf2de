#pragma once

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tamblor {

class StagedFile;

// The file's bytes for spriteFile, in the layout the game reads: the three
// header words, every entry of offsets, then each record (45-byte fixed part,
// its rows when dataSize > 10, the 10-byte trailer). Writes the lists as long
// as they are; checks and repairs nothing.
std::vector<std::byte> SerializeSpriteFile(const SpriteFile& spriteFile);

// Replaces the file at path with SerializeSpriteFile(spriteFile), all or
// nothing: on failure it raises ErrorInfo (platform number, program title as
// source), a file already at path is left as it was and no temporary file stays.
void WriteSpriteFile(const std::string& path, const SpriteFile& spriteFile);

// The offset table for records at these positions (counted from dataStart,
// the last one where the records end): each record's position five times,
// then the closing entry. Empty for no positions.
std::vector<std::int32_t> OffsetTableFromPositions(std::span<const std::int32_t> positions);

// Writes into file, which must be empty, the sprite file of spriteCount
// records that spriteAt(0), spriteAt(1), … return in turn, as
// SerializeSpriteFile would for them with indexStart 0, the table after the
// header words and the records after the table. Each record is needed only
// until the next call, so one record can be reused for all, and the bytes go
// to the file in blocks as they come: no copy of the whole file is held.
// Raises what file's writes raise.
void StreamSpriteFile(StagedFile& file, int spriteCount,
                      const std::function<const SpriteRecord&(int)>& spriteAt);

} // namespace tamblor

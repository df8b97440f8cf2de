#pragma once

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tamblor {

class StagedFile;

// The file's bytes for spriteFile, in the layout the game reads: the three
// header words, every entry of offsets, then each record (45-byte fixed part,
// its rows when dataSize > 10, the 10-byte trailer). Writes the lists as long
// as they are; checks and repairs nothing.
std::vector<std::byte> SerializeSpriteFile(const SpriteFile& spriteFile);

// Writes into file, which must be empty, the sprite file of the spriteCount
// records that produce hands, in turn, to the sink it is given: the bytes
// SerializeSpriteFile gives for them with indexStart 0 and the table and
// header words of RebuildTable. Each record's bytes go to the file in blocks
// as it comes, and is needed only until Add returns (one record can be
// reused for all); the header words and table take their place at the front
// once the last record is in. No copy of the whole file is held.
// Raises what produce and file's writes raise; std::logic_error when file is
// not empty or produce hands on another number of records.
void WriteSpriteFile(StagedFile& file, int spriteCount,
                     const std::function<void(SpriteSink&)>& produce);

} // namespace tamblor

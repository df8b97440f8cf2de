#pragma once

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tamblor {

// The file's bytes for spriteFile, in the layout the game reads: the three
// header words, every entry of offsets, then each record (45-byte fixed part,
// its rows when dataSize > 10, the 10-byte trailer). Writes the lists as long
// as they are; checks and repairs nothing.
std::vector<std::byte> SerializeSpriteFile(const SpriteFile& spriteFile);

// Replaces the file at path with SerializeSpriteFile(spriteFile), all or
// nothing: on failure it raises ErrorInfo (platform number, program title as
// source), a file already at path is left as it was and no temporary file stays.
void WriteSpriteFile(const std::string& path, const SpriteFile& spriteFile);

} // namespace tamblor

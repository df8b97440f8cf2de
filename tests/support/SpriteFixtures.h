#pragma once

// Sprite file models made in code for the tests.

#include "files/FileCommit.h"
#include "spritefile/SpriteFile.h"

#include <cstdint>

namespace tamblor::test {

// The record layout's worked example: a 64 × 64 sprite whose only pixels lie
// on lines 62 (white, black, black, white from column 30) and 63 (two black
// with the mask flag from column 31); dataSize 38, 83 bytes in the file.
SpriteRecord WorkedExampleRecord();

// A record without pixels as the conversion makes it: left 64, right 0,
// top and bottom at height, no rows, dataSize 10 (55 bytes in the file).
SpriteRecord EmptyRecord(std::int32_t height = 64);

// Sets the header words and a table of five equal entries per record and a
// closing entry, from the records' dataSize, as the conversion does
// (RebuildTable, indexStart 0).
void CompleteTable(SpriteFile& spriteFile);

// WriteSpriteFile of spriteFile's records into file: the bytes of
// SerializeSpriteFile(spriteFile) when its table and header words are
// CompleteTable's.
void WriteRecords(StagedFile& file, const SpriteFile& spriteFile);

// Record 0 the worked example, records 1 to 80 empty, table complete: a file
// of 1636 + 83 + 80 × 55 = 6119 bytes.
SpriteFile WorkedExampleFile();

} // namespace tamblor::test

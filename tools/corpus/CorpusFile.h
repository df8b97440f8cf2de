#pragma once

// A committed input of the tests, as the corpus maker makes it, and the
// byte edits that turn a well-formed file into a damaged one.

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblor::corpus {

using Bytes = std::vector<std::byte>;

struct CorpusFile {
  std::string path; // under tests/corpus, with '/' between folders
  Bytes bytes;
};

// A 64 × 64 sprite with the given bounds and rows; dataSize counts the
// bytes the rows take, whatever their heads say.
SpriteRecord RecordWithRows(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom, std::vector<SpriteRow> rows);

// spriteFile with a table of five equal entries per record and a closing
// entry, and the header words as the conversion sets them.
SpriteFile WithCompleteTable(std::vector<SpriteRecord> sprites);

// Where record k starts in the file, as its group of the table says.
std::size_t RecordStart(const SpriteFile& spriteFile, std::size_t k);

// The first length bytes of bytes.
Bytes Truncated(Bytes bytes, std::size_t length);
// bytes with count copies of value put in at position.
Bytes Inserted(Bytes bytes, std::size_t position, std::size_t count, std::uint8_t value);

} // namespace tamblor::corpus

#pragma once

// The sprite files of tests/corpus/spritefile: malformed and edge-case
// files for the reader, each made from a model through the writer (which
// writes a model as it is, however inconsistent), some with bytes cut off
// or put in after.

#include "CorpusFile.h"

#include <vector>

namespace tamblor::corpus {

std::vector<CorpusFile> SpriteFileCorpus();

// One record of 55 bytes (an empty 64 × 64 sprite) after a complete table:
// 91 bytes, the base of most damaged files.
SpriteFile OneEmptyRecordFile();

// The worked example record, then an empty one: 194 bytes.
SpriteFile TwoRecordsFile();

// TwoRecordsFile with the second record's group pointing 40 bytes into the
// first record.
SpriteFile OverlappingRecordsFile();

} // namespace tamblor::corpus

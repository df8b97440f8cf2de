#pragma once

// The inputs of the command fuzzers (fuzz/CommandInputs.h) under
// tests/corpus that hold a sprite file: inspect_json, unpack, replace and
// the page's commands that take one.

#include "CorpusFile.h"

#include <vector>

namespace tamblor::corpus {

std::vector<CorpusFile> CommandCorpus();

// The 81 records of a blank sheet's conversion: 6091 bytes.
SpriteFile BlankFile();

// A drawn sheet's conversion with a mask: cells 0, 10, 40 and 80 hold a
// shaded 11 × 19 block, every other cell a single key-coloured pixel that
// the mask keeps, the mask marking the pixel at (29, 29) of every cell.
SpriteFile DrawnFile();

} // namespace tamblor::corpus

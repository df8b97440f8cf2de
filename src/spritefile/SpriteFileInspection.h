#pragma once

// A summary of a sprite file model and the checks of the rules every file
// this tool writes obeys, for showing a modder what a file holds.

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblor {

struct SpriteSummary {
  int index = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t dataSize = 0;
  std::int64_t position = 0; // file position: dataStart + table entry 5 × index
  std::size_t rows = 0;
  std::size_t pixelWords = 0;
  std::size_t flaggedWords = 0; // words with the mask flag, bit 15
};

struct CheckFailure {
  int sprite = -1;    // the record it is about; -1 for the file as a whole
  std::string detail; // e.g. "dataSize 40, the rows give 38"
};

// One rule, by a stable name (for scripts) and a caption saying what holds.
struct InvariantCheck {
  std::string name;
  std::string caption;
  std::vector<CheckFailure> failures; // empty when the rule holds

  [[nodiscard]] bool Holds() const { return failures.empty(); }
};

struct SpriteFileInspection {
  std::int32_t indexStart = 0;
  std::int32_t tableStart = 0;
  std::int32_t dataStart = 0;
  std::int64_t fileLength = 0; // dataStart + the closing entry, as a read file has it
  std::size_t entries = 0;
  std::size_t groups = 0;        // records the table points at: (entries − 1) div 5
  std::int32_t closingEntry = 0; // the last entry; 0 when there is none
  std::vector<SpriteSummary> sprites;
  std::vector<InvariantCheck> checks; // always the same rules, in the same order

  [[nodiscard]] bool AllHold() const;
};

// Summarises spriteFile and checks, in this order (names in brackets):
//   [count] it holds 81 sprites;
//   [groups] the table is groups of five equal entries, then the closing entry;
//   [positions] each group's entries hold its record's position counted from
//     dataStart: the records lie back to back from dataStart (only the first
//     record out of place is named: all after it are out of place too);
//   [closing] the closing entry is the total size of the records, 45 + dataSize each;
//   [tag] every record's tag is 253;
//   [dataSize] dataSize is the sum of (length + 8) over the rows, plus 10;
//   [rowCount] a record holds bottom − top rows;
//   [bounds] left and right in 0 to width, 0 <= top <= bottom <= height
//     (an empty record has left 64 and right 0);
//   [rowSpans] every row's offset is even and not negative, it holds
//     length / 2 words, and they lie between left and right (so left < right
//     wherever there are words).
// Works on any model, also one that no file could hold. Owns nothing.
SpriteFileInspection InspectSpriteFile(const SpriteFile& spriteFile);

} // namespace tamblor

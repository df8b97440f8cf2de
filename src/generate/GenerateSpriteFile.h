#pragma once

// The units sheet conversion: a 24-bit sheet of 9 × 9 cells of 64 × 64
// pixels, framed by one-pixel lines, becomes the 81 sprites of a sprite file.

#include "generate/SheetGeometry.h"
#include "spritefile/SpriteFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace tamblor {

inline constexpr std::array<std::int16_t, 6> kIconHeights = {512, 640, 768, 832, 960, 1024};
inline constexpr std::int16_t kDefaultIconHeight = 768;

struct GenerationOptions {
  std::int16_t iconHeight = kDefaultIconHeight;   // one of kIconHeights
  std::array<bool, kSpriteCount> hideHealthBar{}; // index 9 × cell row + cell column
};

// Converts the sheet at unitsPath, with the mask at maskPath (empty: no
// mask), into a complete SpriteFile: 81 records, the 406-entry table and the
// header words. Reads each file once and writes nothing.
// Raises ErrorInfo: 517 with the file's path as source when a file is
// shorter than 1030242 bytes or its picture is under 586 × 586; the reader's
// errors with the path as source; the platform's (program title as source)
// when a length cannot be queried, 53 for a missing file.
// Both pictures are read from their top-left corner, so a mask of another
// size still lines up with the sheet cell for cell.
SpriteFile GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                              const GenerationOptions& options);

} // namespace tamblor

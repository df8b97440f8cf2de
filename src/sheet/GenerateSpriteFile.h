#pragma once

// The units sheet conversion: a 24-bit sheet of 9 × 9 cells of 64 × 64
// pixels, framed by one-pixel lines, becomes the 81 sprites of a sprite file.

#include "sheet/UnitsBitmap.h"
#include "spritefile/SpriteFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tamblor {

inline constexpr std::array<std::int16_t, 6> kIconHeights = {512, 640, 768, 832, 960, 1024};
inline constexpr std::int16_t kDefaultIconHeight = 768;

struct GenerationOptions {
  std::int16_t iconHeight = kDefaultIconHeight;   // one of kIconHeights
  std::array<bool, kSpriteCount> hideHealthBar{}; // index 9 × cell row + cell column
};

// The sheet and mask of a conversion, open and checked, read one row of
// cells at a time as the sprites are encoded in order.
class UnitsPictures {
public:
  // Opens the sheet at unitsPath and the mask at maskPath (empty: no mask)
  // and checks their headers; reads no pixels yet.
  // Raises ErrorInfo: 517 with the file's path as source when a file is
  // shorter than 1030242 bytes or its picture is under 586 × 586; the
  // reader's errors with the path as source; the platform's (program title
  // as source) when a length cannot be queried, 53 for a missing file.
  UnitsPictures(const std::string& unitsPath, const std::string& maskPath);

  // Encodes sprite index (9 × cell row + cell column) into sprite, as
  // EncodeCell does into a record it reuses, with the hidden health bar of
  // options. Both pictures are read from their top-left corner, so a mask of
  // another size still lines up with the sheet cell for cell. Reads the
  // cell's row of both pictures when the sprite before was in another row,
  // raising the reader's errors.
  void EncodeSprite(const GenerationOptions& options, int index, SpriteRecord& sprite);

private:
  CellRowReader sheet_;
  std::optional<CellRowReader> mask_;
};

// Converts the sheet at unitsPath, with the mask at maskPath (empty: no
// mask): its 81 sprites, encoded in order by EncodeSprite into one record
// used again for each, go to sink one by one. Reads each file once and
// writes nothing; raises as UnitsPictures does, and what sink raises.
void GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                        const GenerationOptions& options, SpriteSink& sink);

// The same conversion into a complete SpriteFile: the 81 records, the
// 406-entry table and the header words (RebuildTable), indexStart 0.
SpriteFile GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                              const GenerationOptions& options);

} // namespace tamblor

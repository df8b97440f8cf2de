/*
 * Sizes a sprite record's row data, and places each record by the fixed record size plus its
 * dataSize.
 */
#include "import/SpriteSizes.h"

namespace tamblor {

std::int32_t RowDataSize(std::span<const SpriteRow> rows) {
  std::int32_t size = kTrailerSize;
  for (const SpriteRow& row : rows) {
    size += row.length + kRowHeaderSize;
  }
  return size;
}

std::vector<std::int32_t> ComputeOffsets(const SpriteFile& spriteFile) {
  std::vector<std::int32_t> positions;
  positions.reserve(spriteFile.sprites.size() + 1);
  // The first record starts at 0; the last of the sprites + 1 entries is where the final record
  // ends.
  positions.push_back(0);
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    positions.push_back(positions.back() + kRecordFixedSize + sprite.dataSize);
  }
  return positions;
}

} // namespace tamblor

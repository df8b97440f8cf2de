#include "spritefile/SpriteSizes.h"

#include "spritefile/SpriteFileWriter.h"

namespace tamblor {

std::int32_t RowDataSize(std::span<const SpriteRow> rows) {
  std::int32_t size = kTrailerSize;
  for (const SpriteRow& row : rows) {
    size += static_cast<std::int32_t>(RowSize(row.length));
  }
  return size;
}

std::vector<std::int32_t> ComputeOffsets(const SpriteFile& spriteFile) {
  std::vector<std::int32_t> positions;
  positions.reserve(spriteFile.sprites.size() + 1);
  positions.push_back(0);
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    positions.push_back(positions.back() + static_cast<std::int32_t>(RecordSize(sprite.dataSize)));
  }
  return positions;
}

std::vector<std::int32_t> OffsetTable(const SpriteFile& spriteFile) {
  return OffsetTableFromPositions(ComputeOffsets(spriteFile));
}

} // namespace tamblor

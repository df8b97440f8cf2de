/*
 * Builds sprite-file models for the test corpus and edits byte copies to damage them.
 * RecordWithRows and WithCompleteTable make records and files whose sizes and table match their
 * contents, and RecordStart reads a record's position back from that table. Truncated and Inserted
 * change a copy and return it, throwing logic_error when the edit lies past the end.
 */
#include "CorpusFile.h"

#include "sheet/SheetGrid.h"
#include "spritefile/SpriteSizes.h"

#include <stdexcept>
#include <utility>

namespace tamblor::corpus {

SpriteRecord RecordWithRows(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom, std::vector<SpriteRow> rows) {
  SpriteRecord sprite;
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = left;
  sprite.top = top;
  sprite.right = right;
  sprite.bottom = bottom;
  sprite.rows = std::move(rows);
  // The size is the trailer plus each row's RowSize, at 2 bytes per pixel.
  sprite.dataSize = kTrailerSize;
  for (const SpriteRow& row : sprite.rows) {
    sprite.dataSize +=
        static_cast<std::int32_t>(RowSize(2 * static_cast<std::int64_t>(row.pixels.size())));
  }
  return sprite;
}

SpriteFile WithCompleteTable(std::vector<SpriteRecord> sprites) {
  SpriteFile spriteFile;
  spriteFile.sprites = std::move(sprites);
  RebuildTable(spriteFile);
  spriteFile.indexStart = 0;
  return spriteFile;
}

std::size_t RecordStart(const SpriteFile& spriteFile, std::size_t k) {
  return static_cast<std::size_t>(spriteFile.dataStart) +
         static_cast<std::size_t>(spriteFile.offsets.at(kEntriesPerRecord * k));
}

Bytes Truncated(Bytes bytes, std::size_t length) {
  if (length > bytes.size()) {
    throw std::logic_error("A corpus file cut to more bytes than it has");
  }
  bytes.resize(length);
  return bytes;
}

Bytes Inserted(Bytes bytes, std::size_t position, std::size_t count, std::uint8_t value) {
  // A position equal to the size appends; anything beyond is refused before the insert is
  // attempted.
  if (position > bytes.size()) {
    throw std::logic_error("Bytes put in past a corpus file's end");
  }
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(position), count, std::byte{value});
  return bytes;
}

} // namespace tamblor::corpus

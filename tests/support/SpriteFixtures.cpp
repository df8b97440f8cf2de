/*
 * Builds in code the sprite records and files that the tests compare with, and writes records out
 * through WriteSpriteFile.
 */
#include "support/SpriteFixtures.h"

#include "spritefile/SpriteFileWriter.h"
#include "spritefile/SpriteSizes.h"

namespace tamblor::test {

SpriteRecord WorkedExampleRecord() {
  SpriteRecord sprite;
  sprite.width = 64;
  sprite.height = 64;
  sprite.left = 30;
  sprite.top = 62;
  sprite.right = 34;
  sprite.bottom = 64;
  sprite.rows = {SpriteRow{60, 8, {0x7FFF, 0x0000, 0x0000, 0x7FFF}},
                 SpriteRow{62, 4, {0x8000, 0x8000}}};
  sprite.dataSize = 38;
  return sprite;
}

SpriteRecord EmptyRecord(std::int32_t height) {
  SpriteRecord sprite;
  sprite.width = 64;
  sprite.height = height;
  // left 64 past right 0 makes the bounding box empty.
  sprite.left = 64;
  sprite.top = height;
  sprite.right = 0;
  sprite.bottom = height;
  sprite.dataSize = 10;
  return sprite;
}

void CompleteTable(SpriteFile& spriteFile) {
  RebuildTable(spriteFile);
  spriteFile.indexStart = 0;
}

void WriteRecords(StagedFile& file, const SpriteFile& spriteFile) {
  // The count comes from the records themselves, and the sink takes them in their order in the
  // file.
  WriteSpriteFile(file, static_cast<int>(spriteFile.sprites.size()), [&](SpriteSink& sink) {
    for (const SpriteRecord& sprite : spriteFile.sprites) {
      sink.Add(sprite);
    }
  });
}

SpriteFile WorkedExampleFile() {
  SpriteFile spriteFile;
  spriteFile.sprites.push_back(WorkedExampleRecord());
  // Index 0 holds the worked example, so filling starts at 1 and runs to kSpriteCount − 1, each
  // with an empty record of height 64.
  for (int i = 1; i < kSpriteCount; ++i) {
    spriteFile.sprites.push_back(EmptyRecord());
  }
  CompleteTable(spriteFile);
  return spriteFile;
}

} // namespace tamblor::test

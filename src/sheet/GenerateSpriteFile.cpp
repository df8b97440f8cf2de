#include "sheet/GenerateSpriteFile.h"

#include "sheet/CellEncoding.h"
#include "spritefile/SpriteSizes.h"

namespace tamblor {

UnitsPictures::UnitsPictures(const std::string& unitsPath, const std::string& maskPath)
    : sheet_(unitsPath) {
  if (!maskPath.empty()) {
    mask_.emplace(maskPath);
  }
}

void UnitsPictures::EncodeSprite(const GenerationOptions& options, int index,
                                 SpriteRecord& sprite) {
  const int cellRow = CellRowOf(index);
  const int cellColumn = CellColumnOf(index);
  const CellView image = sheet_.Cell(cellRow, cellColumn);
  if (mask_) {
    const CellView mask = mask_->Cell(cellRow, cellColumn);
    EncodeCell(image, &mask, sprite);
  } else {
    EncodeCell(image, nullptr, sprite);
  }
  if (options.hideHealthBar[static_cast<std::size_t>(index)]) {
    ApplyHiddenHealthBar(sprite, options.iconHeight);
  }
}

SpriteFile GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                              const GenerationOptions& options) {
  UnitsPictures pictures(unitsPath, maskPath);
  SpriteFile spriteFile;
  spriteFile.sprites.resize(kSpriteCount);
  for (int index = 0; index < kSpriteCount; ++index) {
    pictures.EncodeSprite(options, index, spriteFile.sprites[static_cast<std::size_t>(index)]);
  }
  spriteFile.offsets = OffsetTable(spriteFile);
  spriteFile.indexStart = 0;
  spriteFile.tableStart = kTableStart;
  spriteFile.dataStart = kDataStart;
  return spriteFile;
}

} // namespace tamblor

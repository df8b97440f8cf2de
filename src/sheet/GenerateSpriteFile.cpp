/*
 * Converts a units sheet and optional mask into sprites. UnitsPictures opens both pictures, and
 * EncodeSprite maps an index to its cell row and column and encodes that cell. GenerateSpriteFile
 * then walks indices from 0 to kSpriteCount − 1 in order, lending one reused record to a sink. The
 * model overload collects copies through ModelSink and then rebuilds the table.
 */
#include "sheet/GenerateSpriteFile.h"

#include "sheet/CellEncoding.h"
#include "spritefile/SpriteSizes.h"

namespace tamblor {

UnitsPictures::UnitsPictures(const std::string& unitsPath, const std::string& maskPath)
    : sheet_(unitsPath) {
  // An empty maskPath leaves mask_ unset, so no cell gets a mask flag.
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
  // ApplyHiddenHealthBar changes nothing for an icon height of 64 or less.
  if (options.hideHealthBar[static_cast<std::size_t>(index)]) {
    ApplyHiddenHealthBar(sprite, options.iconHeight);
  }
}

void GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                        const GenerationOptions& options, SpriteSink& sink) {
  UnitsPictures pictures(unitsPath, maskPath);
  SpriteRecord sprite; // its storage serves every sprite in turn
  for (int index = 0; index < kSpriteCount; ++index) {
    pictures.EncodeSprite(options, index, sprite);
    sink.Add(sprite);
  }
}

namespace {

// The sprites kept, each a copy of the record lent.
class ModelSink : public SpriteSink {
public:
  explicit ModelSink(SpriteFile& spriteFile) : spriteFile_(spriteFile) {}
  // push_back copies the record, so it can be overwritten by the next sprite.
  void Add(const SpriteRecord& sprite) override { spriteFile_.sprites.push_back(sprite); }

private:
  SpriteFile& spriteFile_;
};

} // namespace

SpriteFile GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                              const GenerationOptions& options) {
  SpriteFile spriteFile;
  spriteFile.sprites.reserve(kSpriteCount);
  ModelSink sink(spriteFile);
  GenerateSpriteFile(unitsPath, maskPath, options, sink);
  RebuildTable(spriteFile); // indexStart stays 0
  return spriteFile;
}

} // namespace tamblor

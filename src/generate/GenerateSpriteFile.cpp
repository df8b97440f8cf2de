/*
 * Reads the units sheet and, when a mask path is given, the mask. It encodes the cells row by row,
 * left to right, through EncodeCell, and shifts the sprites whose health bar is hidden. Only after
 * all records exist are the offset table and the fixed start positions filled in.
 */
#include "generate/GenerateSpriteFile.h"

#include "generate/CellEncoding.h"
#include "import/Bitmap.h"
#include "import/SpriteSizes.h"

#include <optional>

namespace tamblor {

SpriteFile GenerateSpriteFile(const std::string& unitsPath, const std::string& maskPath,
                              const GenerationOptions& options) {
  const BitmapImage sheet = ReadUnitsBitmap(unitsPath);
  std::optional<BitmapImage> mask;
  if (!maskPath.empty()) {
    mask = ReadUnitsBitmap(maskPath);
  }

  SpriteFile spriteFile;
  spriteFile.sprites.reserve(kSpriteCount);
  for (int cellRow = 0; cellRow < kCellsPerSide; ++cellRow) {
    for (int cellColumn = 0; cellColumn < kCellsPerSide; ++cellColumn) {
      const CellView image = SheetCell(sheet.grid, cellRow, cellColumn);
      const std::optional<CellView> maskCell =
          mask ? std::optional(SheetCell(mask->grid, cellRow, cellColumn)) : std::nullopt;
      SpriteRecord sprite = EncodeCell(image, maskCell ? &*maskCell : nullptr);
      // Before the push, sprites.size() is the current sprite's index, 9 × cellRow + cellColumn,
      // which is how hideHealthBar is indexed.
      if (options.hideHealthBar[spriteFile.sprites.size()]) {
        ApplyHiddenHealthBar(sprite, options.iconHeight);
      }
      spriteFile.sprites.push_back(std::move(sprite));
    }
  }

  // OffsetTable takes the whole file, so it runs only once all 81 records are in place.
  spriteFile.offsets = OffsetTable(spriteFile);
  spriteFile.indexStart = 0;
  spriteFile.tableStart = kTableStart;
  spriteFile.dataStart = kDataStart;
  return spriteFile;
}

} // namespace tamblor

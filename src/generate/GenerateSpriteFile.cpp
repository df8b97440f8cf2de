#include "generate/GenerateSpriteFile.h"

#include "import/Bitmap.h"
#include "import/RowEncoding.h"
#include "import/SpriteSizes.h"

#include <algorithm>
#include <optional>

namespace tamblor {

namespace {

constexpr Rgb24 kReplacementColour{.blue = 255, .green = 0, .red = 255};

SpriteRecord EncodeCell(const PixelGrid& sheet, const PixelGrid* mask, int cellRow,
                        int cellColumn) {
  const Rgb24 key = KeyColour(sheet, cellRow, cellColumn);

  SpriteRecord sprite;
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = kCellSize;
  sprite.right = 0;

  std::array<Rgb24, kCellSize> imageLine{};
  std::array<Rgb24, kCellSize> maskLine{};   // stays black without a mask
  std::array<SpriteRow, kCellSize> cellRows; // index 0 is the cell's top line
  for (std::int32_t g = 0; g < kCellSize; ++g) {
    const auto sheetRow = CellLine(sheet, cellRow, cellColumn, g);
    for (std::int32_t h = 0; h < kCellSize; ++h) {
      imageLine[h] = sheetRow[h] == key ? kReplacementColour : sheetRow[h];
    }
    if (mask != nullptr) {
      const auto maskRow = CellLine(*mask, cellRow, cellColumn, g);
      std::copy(maskRow.begin(), maskRow.end(), maskLine.begin());
    }
    SpriteRow row = EncodeRow(imageLine, maskLine);
    sprite.left = std::min(sprite.left, row.offset / 2);
    if (row.length != 0) {
      sprite.right = std::max(sprite.right, (row.offset + row.length) / 2);
    }
    cellRows[kCellSize - 1 - g] = std::move(row);
  }

  std::int32_t top = 0;
  while (top < kCellSize && cellRows[top].length == 0) {
    ++top;
  }
  std::int32_t bottom = kCellSize;
  if (top < kCellSize) {
    while (cellRows[bottom - 1].length == 0) {
      --bottom;
    }
  }
  sprite.top = top;
  sprite.bottom = bottom;
  if (top < bottom) {
    sprite.rows.assign(std::make_move_iterator(cellRows.begin() + top),
                       std::make_move_iterator(cellRows.begin() + bottom));
    sprite.dataSize = RowDataSize(sprite.rows);
  } else {
    sprite.dataSize = kTrailerSize;
  }
  return sprite;
}

// A hidden health bar: the 64 picture lines become the bottom lines of a
// sprite iconHeight lines tall.
void ApplyHiddenHealthBar(SpriteRecord& sprite, std::int16_t iconHeight) {
  const std::int32_t shift = iconHeight - kCellSize;
  if (shift > 0) {
    sprite.height = iconHeight;
    sprite.top += shift;
    sprite.bottom += shift;
  }
}

} // namespace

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
      SpriteRecord sprite =
          EncodeCell(sheet.grid, mask ? &mask->grid : nullptr, cellRow, cellColumn);
      if (options.hideHealthBar[spriteFile.sprites.size()]) {
        ApplyHiddenHealthBar(sprite, options.iconHeight);
      }
      spriteFile.sprites.push_back(std::move(sprite));
    }
  }

  const std::vector<std::int32_t> positions = ComputeOffsets(spriteFile);
  spriteFile.offsets.resize(kOffsetEntries);
  for (int j = 0; j < kOffsetEntries; ++j) {
    spriteFile.offsets[j] = positions[j / 5];
  }
  spriteFile.indexStart = 0;
  spriteFile.tableStart = kTableStart;
  spriteFile.dataStart = kDataStart;
  return spriteFile;
}

} // namespace tamblor

#include "sheet/UnitPicture.h"

#include "bitmap/Bitmap.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "sheet/CellEncoding.h"
#include "sheet/SheetText.h"
#include "sheet/UnitsBitmap.h"
#include "spritefile/SpriteSizes.h"

#include <limits>
#include <optional>
#include <vector>

namespace tamblor {

namespace {

std::string SizeText(const BitmapHeader& header) {
  return std::to_string(header.Width()) + " x " + std::to_string(header.Height());
}

// All rows of an opened bitmap whose size has been checked, in one read.
PixelGrid ReadAllRows(BitmapRows& file) {
  PixelGrid grid = file.MakeRows(file.Header().Height());
  file.Read(0, grid);
  return grid;
}

} // namespace

SpriteRecord ConvertUnitPicture(const std::string& picturePath, const std::string& maskPath,
                                bool hideHealthBar, std::int16_t iconHeight) {
  // Both headers are checked before any pixel is read: a picture of another
  // size costs a header's read, however large it says it is.
  BitmapRows pictureFile(picturePath);
  const BitmapHeader& header = pictureFile.Header();
  if (header.Width() != kCellSize || header.Height() != kCellSize) {
    throw ErrorInfo(errors::kNotUnitPicture, picturePath,
                    "A unit picture must be " + CellSidesText() + " pixels; this one is " +
                        SizeText(header) + ".");
  }
  std::optional<BitmapRows> maskFile;
  if (!maskPath.empty()) {
    maskFile.emplace(maskPath);
    if (maskFile->Header().Width() != header.Width() ||
        maskFile->Header().Height() != header.Height()) {
      throw ErrorInfo(errors::kMaskSizeMismatch, maskPath, "Image and mask dimensions don't match");
    }
  }
  const PixelGrid picture = ReadAllRows(pictureFile);
  std::optional<PixelGrid> mask;
  if (maskFile) {
    mask = ReadAllRows(*maskFile);
  }

  // The whole picture is one cell: stored rows 0 to 63, columns 0 to 63.
  const CellView image(picture, 0, 0);
  const std::optional<CellView> maskCell =
      mask ? std::optional(CellView(*mask, 0, 0)) : std::nullopt;
  SpriteRecord record = EncodeCell(image, maskCell ? &*maskCell : nullptr);
  if (hideHealthBar) {
    ApplyHiddenHealthBar(record, iconHeight);
  }
  return record;
}

void ReplaceSprite(SpriteFile& spriteFile, int index, SpriteRecord record) {
  if (index < 0 || static_cast<std::size_t>(index) >= spriteFile.sprites.size()) {
    const std::size_t count = spriteFile.sprites.size();
    throw ErrorInfo(errors::kInvalidSpriteFile, "",
                    "Invalid sprite file: it has no unit " + std::to_string(index) + " (it holds " +
                        std::to_string(count) + (count == 1 ? " unit)." : " units)."));
  }
  // The file is written back from the model, which keeps no bytes that a
  // record's dataSize counts beyond its rows (the reader skips them): such a
  // record would be written shorter than its dataSize says, and every table
  // entry after it would point into the wrong bytes.
  for (std::size_t k = 0; k < spriteFile.sprites.size(); ++k) {
    const SpriteRecord& sprite = spriteFile.sprites[k];
    if (k != static_cast<std::size_t>(index) && sprite.dataSize > kTrailerSize &&
        RowDataSize(sprite.rows) != sprite.dataSize) {
      throw ErrorInfo(errors::kInvalidSpriteFile, "",
                      "Invalid sprite file: the sprite of unit " + std::to_string(k) +
                          " has a data size of " + std::to_string(sprite.dataSize) +
                          " bytes, but its rows take " + std::to_string(RowDataSize(sprite.rows)) +
                          ", so the file cannot be written back with the rest unchanged.");
    }
  }
  // Every table entry is an int32: the records, the new one in place of the
  // old, must still fit (summed in 64 bits, as the sizes come from a file).
  std::vector<std::int32_t> dataSizes = DataSizes(spriteFile.sprites);
  dataSizes[static_cast<std::size_t>(index)] = record.dataSize;
  const std::int64_t total = RecordPositions(dataSizes).back();
  if (total > std::numeric_limits<std::int32_t>::max()) {
    throw ErrorInfo(errors::kInvalidSpriteFile, "",
                    "Invalid sprite file: its sprites would grow beyond the largest size the "
                    "file's table can hold.");
  }
  spriteFile.sprites[static_cast<std::size_t>(index)] = std::move(record);
  RebuildTable(spriteFile);
}

} // namespace tamblor

#pragma once

// One unit's picture, 64 × 64 pixels as unit packs share them, as one sprite
// record, and that record put into an existing sprite file.

#include "spritefile/SpriteFile.h"

#include <cstdint>
#include <string>

namespace tamblor {

// Reads the picture at picturePath and, when maskPath is not empty, its mask
// at maskPath, and encodes them as a sheet cell is encoded: the picture's own
// top-left pixel is its key colour, then the health bar is hidden when
// hideHealthBar (iconHeight: one of kIconHeights). Returns the record, byte
// for byte the one the sheet conversion makes from a cell holding this
// picture. Reads each file once and writes nothing; both headers are
// checked before any pixel is read, so a picture or mask of another size is
// refused at the cost of its header, however large it says it is.
// Raises ErrorInfo: ReadBitmap's errors (513, 514, the platform's) with the
// file's path as source; 519 with picturePath as source when the picture is
// not 64 × 64; 516 "Image and mask dimensions don't match" with maskPath as
// source when the mask's size is not the picture's.
SpriteRecord ConvertUnitPicture(const std::string& picturePath, const std::string& maskPath,
                                bool hideHealthBar, std::int16_t iconHeight);

// Puts record at index in spriteFile, then rebuilds the offset table and the
// header words tableStart and dataStart from the records (RebuildTable), as
// the conversion writes them; indexStart is kept. Every other
// record stays as it was. Raises ErrorInfo 515 (empty source, for the caller
// to name the file), leaving spriteFile unchanged, when it has no record at
// index, when another record's dataSize is not what its rows take (the bytes
// between are not in the model, so it could not be written back as it was),
// or when the records would outgrow the table's int32 entries.
void ReplaceSprite(SpriteFile& spriteFile, int index, SpriteRecord record);

} // namespace tamblor

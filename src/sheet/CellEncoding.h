#pragma once

// One cell of 64 × 64 pixels, with its mask, as one sprite record.

#include "sheet/UnitsBitmap.h"
#include "spritefile/SpriteFile.h"

#include <cstdint>

namespace tamblor {

// Encodes the cell image, with mask (nullptr: no mask, nothing flagged).
// The cell's key colour is its own top-left pixel: every pixel of exactly
// that colour becomes magenta before packing. Returns a record 64 × 64 with
// tight bounds (an empty one has left 64, top and bottom 64, right 0 and no
// rows), rows from top to bottom − 1, and dataSize from RowDataSize.
SpriteRecord EncodeCell(const CellView& image, const CellView* mask);

// As EncodeCell, into sprite: every field is overwritten, and the storage of
// its rows is reused, so that encoding cell after cell into one record
// allocates only when a cell needs more than the cells before it.
void EncodeCell(const CellView& image, const CellView* mask, SpriteRecord& sprite);

// A hidden health bar: the 64 picture lines become the bottom lines of a
// sprite iconHeight lines tall (top and bottom move down with them).
void ApplyHiddenHealthBar(SpriteRecord& sprite, std::int16_t iconHeight);

} // namespace tamblor

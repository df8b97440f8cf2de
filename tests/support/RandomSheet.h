#pragma once

// Units sheets of random content, for tests that compare two ways of
// looking at the same sheet.

#include "sheet/GenerateSpriteFile.h"
#include "support/BitmapWriter.h"

#include <cstdint>
#include <optional>

namespace tamblor::test {

struct RandomSheet {
  UnitsSheet sheet;
  std::optional<Picture> mask; // the sheet's size, black but for random marks
  GenerationOptions options;   // random icon height and hidden health bars
};

// Every cell gets a random background that is its key colour, and random
// pixels drawn from black, pure red, a random colour, the key colour, exact
// magenta and near magenta; some cells stay empty. The same seed gives the
// same sheet.
RandomSheet MakeRandomSheet(std::uint32_t seed, bool withMask);

// Cell index (0 to 80) of a sheet or mask as a 64 × 64 picture of its own,
// as a unit pack shares it.
Picture CellPicture(const Picture& sheet, int index);
// Draws the 64 × 64 picture cell into cell index of sheet.
void SetCellPicture(Picture& sheet, int index, const Picture& cell);

} // namespace tamblor::test

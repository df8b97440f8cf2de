#pragma once

#include "spritefile/SpriteFile.h"

#include <array>
#include <optional>
#include <string_view>

namespace tamblor {

// Parses sprite indices 0 to 80, comma-separated, with ranges: "0,9,40-44".
// Each index is decimal digits as ParseDecimal reads them ("09" is nine).
// Returns the flags set by the list, or nothing when any item is malformed,
// out of range or a range runs backwards. An empty text sets no flag.
std::optional<std::array<bool, kSpriteCount>> ParseHideList(std::string_view text);

} // namespace tamblor

#pragma once

// Lists of sprite indices 0 to 80 with runs as ranges, "0,9,40-44": what
// --hide reads, what the command line prints back, and how a check's
// findings name the units they are about.

#include "spritefile/SpriteFile.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tamblor {

using SpriteFlags = std::array<bool, kSpriteCount>;

// Parses indices 0 to 80, comma-separated, with ranges: "0,9,40-44"; spaces
// may follow a comma ("0, 9, 40-44"), nowhere else. Each index is decimal
// digits as ParseDecimal reads them ("09" is nine).
// Returns the flags set by the list, or nothing when any item is malformed,
// out of range or a range runs backwards. An empty text sets no flag.
std::optional<SpriteFlags> ParseSpriteList(std::string_view text);

// The usage error of text that ParseSpriteList refuses, after the option's
// name: "expected unit numbers 0 to 80 ..., got TEXT".
std::string SpriteListUsageError(std::string_view text);

// The set flags in ascending order, each run of two or more as a range
// "first-last", the items joined by separator: "0,9,40-44" with ",", which
// ParseSpriteList reads back; empty when none is set.
std::string SpriteListText(const SpriteFlags& flags, std::string_view separator = ",");

} // namespace tamblor

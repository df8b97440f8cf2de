#pragma once

// The name rule of an input picture: a units sheet, its mask and a unit's
// picture are bitmaps whose names end in ".bmp".

#include <string>
#include <string_view>

namespace tamblor {

inline constexpr std::string_view kBmpExtension = ".bmp"; // a sheet's name ends so, any case

// Whether text ends in ending, ASCII letters matched in either case.
bool EndsWithAnyCase(std::string_view text, std::string_view ending);

// Raises 518 with unitsPath as source unless it ends in ".bmp", any letter case.
void CheckBmpName(const std::string& unitsPath);

} // namespace tamblor

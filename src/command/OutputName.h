#pragma once

// The name of the sprite file that convert writes, and where.

#include <string>

namespace tamblor {

inline constexpr const char* kOutputFileName = "Static.spr";

// "Static.spr" in the folder part of unitsPath (up to its last '/').
std::string OutputPathFor(const std::string& unitsPath);

} // namespace tamblor

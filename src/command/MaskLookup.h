#pragma once

// Finding a mask (or another file) that is there but not used because its
// name differs in letter case, which matters on file systems that tell case
// apart.

#include <string>

namespace tamblor {

// The path of a file in the sheet's folder (the folder part of unitsPath, as
// given; the current folder when there is none) whose name equals the mask's
// name, MaskPathFor(unitsPath) less its folder part, when ASCII letter case
// is ignored but not exactly. The first such name in byte order when there
// are several. Empty when there is none, when MaskPathFor(unitsPath) itself
// exists (it is the mask then, as on Windows, whose file system ignores
// case), or when that name cannot be looked at or the folder listed (both
// through the file layer). Raises nothing but
// std::bad_alloc. Paths are UTF-8.
std::string FindMaskInOtherCase(const std::string& unitsPath);

// As FindMaskInOtherCase, for any path: a file in path's folder named as
// path's last part in another ASCII letter case; empty when there is none or
// path itself exists.
std::string FindInOtherCase(const std::string& path);

} // namespace tamblor

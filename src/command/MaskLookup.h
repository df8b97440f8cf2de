#pragma once

// Where a units sheet's mask is: its name, whether a file has it, and a
// mask (or another file) that is there but not used because its name
// differs in letter case, which matters on file systems that tell case
// apart.

#include "files/FileSystem.h"

#include <string>

namespace tamblor {

inline constexpr const char* kMaskSuffix = "_mask.bmp"; // in place of the sheet's ".bmp"

// unitsPath less its last four characters (".bmp"), then kMaskSuffix.
std::string MaskPathFor(const std::string& unitsPath);
// What has the mask's name maskPath (QueryName): Missing also when the name
// is longer than any file's can be (NameBeyondLimit), which a sheet's name
// at the limit gives. Raises as QueryName.
FileState QueryMaskName(const std::string& maskPath);
// MaskPathFor(unitsPath) when a mask file may be there; empty when the file
// system says nothing is (53), or when the name is longer than any file's
// can be (NameBeyondLimit). A symbolic link that leads nowhere has the name
// of a mask the user meant: raises 53 with the mask's path as source, the
// system's text, then kDanglingMaskText. Any other failure is left for the
// reading of the mask to report.
std::string ProbeMask(const std::string& unitsPath);
inline constexpr const char* kDanglingMaskText =
    " (the mask's name is a symbolic link that leads nowhere: restore the file it leads to, or "
    "remove the link to go on without a mask)";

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

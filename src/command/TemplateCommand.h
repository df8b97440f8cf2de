#pragma once

// The template command: a blank units sheet to draw units on.

#include "files/FileCommit.h"

#include <string>

namespace tamblor {

inline constexpr const char* kTemplateExistsText =
    "Already exists; template writes only a new file. Choose a name that is free.";

struct TemplateOutcome {
  // Whether something has the mask's name, MaskPathFor(unitsPath), which
  // convert will read as the sheet's mask.
  bool maskThere = false;
  LeftFiles leftFiles; // what the commit could not remove
};

// Writes the blank units sheet (BlankSheet) at unitsPath, under a lock of
// its folder, only where nothing is: an existing file, even one that
// appears while it is written, is never replaced (58 with unitsPath as
// source and kTemplateExistsText). Raises 518 for a name without .bmp, and
// the file layer's errors with unitsPath as source.
TemplateOutcome WriteTemplate(const std::string& unitsPath);

} // namespace tamblor

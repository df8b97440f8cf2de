#pragma once

// What a check of a units sheet finds, said in words for a modder: the one
// text the command line prints and the page shows.

#include "sheet/SheetCheck.h"

#include <string>
#include <string_view>

namespace tamblor {

// One line, without a line feed, for warning; maskPath names the mask that
// a MaskSize warning is about. Throws only std::bad_alloc.
std::string SheetWarningText(const SheetWarning& warning, const std::string& maskPath);

// "error" or "note": the word a finding's line starts with.
std::string_view SeverityWord(SheetFindingSeverity severity);

// SheetWarningText after its severity: "error: grid: ...", "note: unit 20 ...".
std::string SheetFindingLine(const SheetWarning& warning, const std::string& maskPath);

} // namespace tamblor

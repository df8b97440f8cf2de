#pragma once

// What a check of a units sheet finds, said in words for a modder: the one
// text the command line prints and the page shows.

#include "sheet/SheetCheck.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamblor {

// One line, without a line feed, for warning; maskPath names the mask that
// a MaskSize warning is about. Throws only std::bad_alloc.
std::string SheetWarningText(const SheetWarning& warning, const std::string& maskPath);

// "error" or "note": the word a finding's line starts with.
std::string_view SeverityWord(SheetFindingSeverity severity);

// SheetWarningText after its severity: "error: grid: ...", "note: unit 20 ...".
std::string SheetFindingLine(const SheetWarning& warning, const std::string& maskPath);

// One line of what a check found, as it is shown.
struct ShownFinding {
  SheetFindingSeverity severity = SheetFindingSeverity::Error;
  std::vector<int> sprites; // the units it is about, ascending; empty for the sheet as a whole
  std::string line;         // "error: ...", "note: ...", without a line feed
};

// The warnings of result as lines, in their order: a line each
// (SheetFindingLine), except that the notes of one kind on two or more
// cells share one line, where the first of them stands, that lists the
// units in the command line's list syntax ("note: units 4, 9, 14-79: ...")
// and counts their pixels together. Throws only std::bad_alloc.
std::vector<ShownFinding> ShownFindings(const SheetCheckResult& result,
                                        const std::string& maskPath);

} // namespace tamblor

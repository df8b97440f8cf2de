/*
 * Checks that ShownFindings turns a sheet check's warnings into the lines a front end prints, each
 * with its severity and the sprites it concerns. A local helper builds SheetWarning values with a
 * fixed pixel count and grid line. The table of cases shows that notes of one kind on cells are
 * merged into one line, placed where the first of them stood, with their counts summed. Errors and
 * notes about the whole sheet keep a line each. A last check ties a lone warning's line to
 * SheetFindingLine.
 */
#include "command/SheetCheckText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblor {
namespace {

SheetWarning Warning(SheetWarningKind kind, int sprite = -1) {
  SheetWarning warning;
  warning.kind = kind;
  warning.sprite = sprite;
  // A negative sprite marks a warning about the sheet as a whole, so row and column stay 0;
  // otherwise the index is split nine to a row, e.g. sprite 40 gives row 4, column 4, as in "unit
  // 40 (row 4, column 4)".
  warning.cellRow = sprite < 0 ? 0 : sprite / 9;
  warning.cellColumn = sprite < 0 ? 0 : sprite % 9;
  // Every warning counts 2 pixels, so the merged note on sprites 3, 4 and 40 below reads "6 pixels
  // in all".
  warning.count = 2;
  warning.lineAt = 324;
  return warning;
}

// One shown line in short: severity, units, and how the line starts.
struct Shown {
  SheetFindingSeverity severity;
  // Left empty for findings about the sheet as a whole, such as the mask and grid notes.
  std::vector<int> sprites;
  // Compared only as a prefix of the shown line, so a case need only spell out how the line
  // begins.
  std::string start;
};

// Notes of one kind on several cells share a line where the first of them
// stands; errors, and notes about the sheet as a whole, keep a line each.
TEST(ShownFindingsTest, NotesOfOneKindOnCellsShareALine) {
  using enum SheetWarningKind;
  constexpr auto kError = SheetFindingSeverity::Error;
  constexpr auto kNote = SheetFindingSeverity::Note;
  struct Case {
    const char* what;
    std::vector<SheetWarning> warnings;
    std::vector<Shown> shown;
  };
  // In the third case the key-colour notes on 3, 4 and 40 become one line where the note on 3
  // stood, after the error on 3; the later notes leave no line of their own. The two identical
  // grid notes are not merged.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one note on one cell",
       {Warning(KeyColourInside, 5)},
       {{kNote, {5}, "note: unit 5 (row 0, column 5): 2 pixels of the cell's key colour"}}},
      {"notes on cells among errors and notes about the sheet",
       {Warning(MaskSize), Warning(LineBesideGrid), Warning(LineBesideGrid),
        Warning(NearMagenta, 3), Warning(KeyColourInside, 3), Warning(NearMagenta, 4),
        Warning(KeyColourInside, 4), Warning(KeyColourInside, 40)},
       {{kNote, {}, "note: mask units_mask.bmp: "},
        {kNote, {}, "note: grid: a line in the grid's colour runs along line y 324"},
        {kNote, {}, "note: grid: a line in the grid's colour runs along line y 324"},
        {kError, {3}, "error: unit 3 (row 0, column 3): 2 pixels of magenta"},
        {kNote, {3, 4, 40}, "note: units 3-4, 40: 6 pixels in all of the cell's key colour"},
        {kError, {4}, "error: unit 4 (row 0, column 4): 2 pixels of magenta"}}},
      {"errors on many cells",
       {Warning(NearMagenta, 1), Warning(NearMagenta, 2)},
       {{kError, {1}, "error: unit 1 "}, {kError, {2}, "error: unit 2 "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ShownFinding> shown =
        ShownFindings({.warnings = c.warnings, .blankCells = {}}, "units_mask.bmp");
    ASSERT_EQ(shown.size(), c.shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].severity, c.shown[i].severity) << i;
      EXPECT_EQ(shown[i].sprites, c.shown[i].sprites) << i;
      // rfind from position 0 can only match at 0, so this holds exactly when the line begins with
      // the expected start.
      EXPECT_EQ(shown[i].line.rfind(c.shown[i].start, 0), 0U) << shown[i].line;
      // Each finding must fit on one printed line.
      EXPECT_EQ(shown[i].line.find('\n'), std::string::npos) << shown[i].line;
    }
  }
  // A line of its own is the warning's own line.
  const SheetWarning alone = Warning(KeyColourInside, 5);
  EXPECT_EQ(ShownFindings({.warnings = {alone}, .blankCells = {}}, "m.bmp").at(0).line,
            SheetFindingLine(alone, "m.bmp"));
}

} // namespace
} // namespace tamblor

/*
 * Renders a SpriteFileInspection for the inspect command, either as aligned text (a header
 * summary, then a sprite table, then the check list with its tally) or as a JSON object with the
 * same content. Each sprite's cell row and column are computed from its index by CellRowOf and
 * CellColumnOf rather than taken from the summary.
 */
#include "cli/InspectFormat.h"

#include "sheet/SheetGrid.h"

#include <iomanip>
#include <sstream>

namespace tamblor {

namespace {

void SpriteTable(std::ostream& out, const std::vector<SpriteSummary>& sprites) {
  // Each title is padded to the setw width of its column below, so the titles line up
  // right-aligned over the numbers.
  out << "Sprite  Row  Col       Size   Left    Top  Right Bottom  dataSize   Rows  Words  "
         "Flagged\n";
  for (const SpriteSummary& s : sprites) {
    // setw pads only the next insertion, so width and height are joined first and padded as one
    // field, e.g. "64 x 64" in 11 columns.
    std::ostringstream size;
    size << s.width << " x " << s.height;
    out << std::setw(6) << s.index << std::setw(5) << CellRowOf(s.index) << std::setw(5)
        << CellColumnOf(s.index) << std::setw(11) << size.str() << std::setw(7) << s.left
        << std::setw(7) << s.top << std::setw(7) << s.right << std::setw(7) << s.bottom
        << std::setw(10) << s.dataSize << std::setw(7) << s.rows << std::setw(7) << s.pixelWords
        << std::setw(9) << s.flaggedWords << '\n';
  }
}

void Checks(std::ostream& out, const std::vector<InvariantCheck>& checks) {
  out << "Checks:\n";
  std::size_t failed = 0;
  for (const InvariantCheck& check : checks) {
    out << (check.Holds() ? "  ok      " : "  FAILED  ") << check.name << ": " << check.caption
        << '\n';
    for (const CheckFailure& failure : check.failures) {
      out << "          ";
      // A negative sprite marks a failure of the file as a whole, printed without a unit prefix.
      if (failure.sprite >= 0) {
        out << "unit " << failure.sprite << ": ";
      }
      out << failure.detail << '\n';
    }
    if (!check.Holds()) {
      ++failed;
    }
  }
  // With no failing check the line reads e.g. "All 12 checks hold."; with two failing, "2 of 12
  // checks fail.".
  if (failed == 0) {
    out << "All " << checks.size() << " checks hold.\n";
  } else {
    out << failed << " of " << checks.size() << " checks fail.\n";
  }
}

} // namespace

std::string InspectionText(const std::string& path, const SpriteFileInspection& inspection) {
  std::ostringstream out;
  out << path << ": " << inspection.fileLength << " bytes\n"
      << "Header: indexStart " << inspection.indexStart << ", tableStart " << inspection.tableStart
      << ", dataStart " << inspection.dataStart << '\n'
      << "Table: " << inspection.entries << " entries: " << inspection.groups
      << " groups of five, closing entry " << inspection.closingEntry << "\n\n";
  SpriteTable(out, inspection.sprites);
  out << '\n';
  Checks(out, inspection.checks);
  return out.str();
}

// ordered_json keeps keys in insertion order, so the object reads in the same order as the text
// form.
nlohmann::ordered_json InspectionJson(const std::string& path,
                                      const SpriteFileInspection& inspection) {
  nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
  for (const SpriteSummary& s : inspection.sprites) {
    sprites.push_back({{"index", s.index},
                       {"row", CellRowOf(s.index)},
                       {"column", CellColumnOf(s.index)},
                       {"width", s.width},
                       {"height", s.height},
                       {"left", s.left},
                       {"top", s.top},
                       {"right", s.right},
                       {"bottom", s.bottom},
                       {"dataSize", s.dataSize},
                       {"position", s.position},
                       {"rows", s.rows},
                       {"pixelWords", s.pixelWords},
                       {"flaggedWords", s.flaggedWords}});
  }
  nlohmann::ordered_json checks = nlohmann::ordered_json::array();
  for (const InvariantCheck& check : inspection.checks) {
    nlohmann::ordered_json failures = nlohmann::ordered_json::array();
    for (const CheckFailure& failure : check.failures) {
      // A negative sprite becomes JSON null, the marker for a failure of the whole file.
      failures.push_back({{"sprite", failure.sprite >= 0 ? nlohmann::ordered_json(failure.sprite)
                                                         : nlohmann::ordered_json()},
                          {"detail", failure.detail}});
    }
    checks.push_back({{"name", check.name},
                      {"caption", check.caption},
                      {"holds", check.Holds()},
                      {"failures", failures}});
  }
  // allHold comes from the inspection itself, not from the checks array built above.
  return {{"file", path},
          {"length", inspection.fileLength},
          {"header",
           {{"indexStart", inspection.indexStart},
            {"tableStart", inspection.tableStart},
            {"dataStart", inspection.dataStart}}},
          {"table",
           {{"entries", inspection.entries},
            {"groups", inspection.groups},
            {"closingEntry", inspection.closingEntry}}},
          {"sprites", sprites},
          {"checks", checks},
          {"allHold", inspection.AllHold()}};
}

} // namespace tamblor

/*
 * Builds a summary of a sprite file model and a fixed list of rule checks, changing nothing in the
 * model. InspectSpriteFile derives the records' expected positions once, from their dataSize
 * values, and hands them to Summarise, CheckPositions and CheckClosing. The per-record rules go
 * through CheckEach, whose problem functions return an empty text when a record passes. The checks
 * are appended in one fixed order, each holding its own failures. AllHold is true only when every
 * failure list is empty.
 */
#include "spritefile/SpriteFileInspection.h"

#include "spritefile/SpriteSizes.h"

#include <algorithm>

namespace tamblor {

namespace {

// A record's group takes five table entries, so record k's first entry is 5 × k: record 3's group
// starts at entry 15.
constexpr std::size_t kEntriesPerGroup = kEntriesPerRecord;

std::string Text(std::int64_t value) {
  return std::to_string(value);
}

// The position comes from the table when the record's first entry exists, otherwise from
// computedPosition; either way it is added to dataStart.
SpriteSummary Summarise(const SpriteFile& spriteFile, std::size_t index,
                        std::int64_t computedPosition) {
  const SpriteRecord& sprite = spriteFile.sprites[index];
  SpriteSummary summary;
  summary.index = static_cast<int>(index);
  summary.width = sprite.width;
  summary.height = sprite.height;
  summary.left = sprite.left;
  summary.top = sprite.top;
  summary.right = sprite.right;
  summary.bottom = sprite.bottom;
  summary.dataSize = sprite.dataSize;
  // In a table of 8 entries, record 2 would start at entry 10, which is absent, so the computed
  // position is used instead.
  const std::size_t entry = kEntriesPerGroup * index;
  summary.position = spriteFile.dataStart + (entry < spriteFile.offsets.size()
                                                 ? std::int64_t{spriteFile.offsets[entry]}
                                                 : computedPosition);
  summary.rows = sprite.rows.size();
  for (const SpriteRow& row : sprite.rows) {
    // flaggedWords counts only words with bit 15 set, so a file whose masks flag nothing shows 0
    // here.
    summary.pixelWords += row.pixels.size();
    summary.flaggedWords += static_cast<std::size_t>(std::count_if(
        row.pixels.begin(), row.pixels.end(), [](PixelWord word) { return HasMaskFlag(word); }));
  }
  return summary;
}

InvariantCheck CheckCount(const SpriteFile& spriteFile) {
  // A wrong count is a fault of the whole file, hence sprite index -1.
  InvariantCheck check{"count", "the file holds 81 sprites", {}};
  if (spriteFile.sprites.size() != static_cast<std::size_t>(kSpriteCount)) {
    check.failures.push_back(
        {-1, Text(static_cast<std::int64_t>(spriteFile.sprites.size())) + " sprites"});
  }
  return check;
}

InvariantCheck CheckGroups(const SpriteFile& spriteFile) {
  InvariantCheck check{"groups",
                       "the table is one group of five equal entries per record, then the "
                       "closing entry",
                       {}};
  const std::vector<std::int32_t>& offsets = spriteFile.offsets;
  // Five entries per record plus the closing entry: 81 records give 406.
  const std::size_t wanted = kEntriesPerGroup * spriteFile.sprites.size() + 1;
  if (offsets.size() != wanted) {
    check.failures.push_back({-1, Text(static_cast<std::int64_t>(offsets.size())) +
                                      " entries for " +
                                      Text(static_cast<std::int64_t>(spriteFile.sprites.size())) +
                                      " records, not " + Text(static_cast<std::int64_t>(wanted))});
  }
  // Steps group by group, leaving the last entry out as the closing one. The condition first + 1 <
  // size keeps an empty table from underflowing. A short table's last group is cut at size − 1:
  // with 8 entries, group 0 compares entries 1 to 4 with entry 0, and group 1 compares only entry
  // 6 with entry 5.
  for (std::size_t first = 0; first + 1 < offsets.size(); first += kEntriesPerGroup) {
    const std::size_t end = std::min(first + kEntriesPerGroup, offsets.size() - 1);
    for (std::size_t j = first + 1; j < end; ++j) {
      if (offsets[j] != offsets[first]) {
        check.failures.push_back({static_cast<int>(first / kEntriesPerGroup),
                                  "entry " + Text(static_cast<std::int64_t>(j)) + " is " +
                                      Text(offsets[j]) + ", entry " +
                                      Text(static_cast<std::int64_t>(first)) + " is " +
                                      Text(offsets[first])});
        // One failure per group: only the first entry that differs is named.
        break;
      }
    }
  }
  return check;
}

InvariantCheck CheckPositions(const SpriteFile& spriteFile,
                              const std::vector<std::int64_t>& positions) {
  InvariantCheck check{"positions",
                       "each group holds its record's position: the records lie back to back "
                       "from dataStart",
                       {}};
  for (std::size_t k = 0; k < spriteFile.sprites.size(); ++k) {
    const std::size_t entry = kEntriesPerGroup * k;
    // Only records whose first entry exists and is not the final one are checked, so a short table
    // is never read past its end and its closing entry is never taken as a position.
    if (entry + 1 < spriteFile.offsets.size() && spriteFile.offsets[entry] != positions[k]) {
      check.failures.push_back(
          {static_cast<int>(k), "entry " + Text(static_cast<std::int64_t>(entry)) + " is " +
                                    Text(spriteFile.offsets[entry]) +
                                    ", the records before it take " + Text(positions[k])});
      break; // every later record is then out of place as well
    }
  }
  return check;
}

InvariantCheck CheckClosing(const SpriteFile& spriteFile,
                            const std::vector<std::int64_t>& positions) {
  InvariantCheck check{"closing", "the closing entry is the total size of the records", {}};
  // An empty table is reported as a failure, which also keeps back() from being called on an empty
  // vector.
  if (spriteFile.offsets.empty()) {
    check.failures.push_back({-1, "the table is empty"});
  } else if (spriteFile.offsets.back() != positions.back()) {
    check.failures.push_back({-1, "the closing entry is " + Text(spriteFile.offsets.back()) +
                                      ", the records take " + Text(positions.back())});
  }
  return check;
}

// A check that looks at each record alone: problem returns an empty text
// when the record passes.
template <typename Problem>
InvariantCheck CheckEach(const SpriteFile& spriteFile, std::string name, std::string caption,
                         Problem problem) {
  // Each failure carries the index of the record it concerns, k.
  InvariantCheck check{std::move(name), std::move(caption), {}};
  for (std::size_t k = 0; k < spriteFile.sprites.size(); ++k) {
    std::string detail = problem(spriteFile.sprites[k]);
    if (!detail.empty()) {
      check.failures.push_back({static_cast<int>(k), std::move(detail)});
    }
  }
  return check;
}

std::string TagProblem(const SpriteRecord& sprite) {
  return sprite.tag == kSpriteTag ? std::string() : "tag " + Text(sprite.tag);
}

std::string DataSizeProblem(const SpriteRecord& sprite) {
  // The stored dataSize is compared with what RowDataBytes gives for the rows as they stand, so a
  // dataSize left unchanged after editing rows fails here.
  const std::int64_t expected = RowDataBytes(sprite.rows);
  return sprite.dataSize == expected
             ? std::string()
             : "dataSize " + Text(sprite.dataSize) + ", the rows give " + Text(expected);
}

std::string RowCountProblem(const SpriteRecord& sprite) {
  // Widened to 64 bits so that bottom − top cannot overflow for values read from a file, such as
  // bottom 2147483647 with top -1.
  const std::int64_t lines = std::int64_t{sprite.bottom} - sprite.top;
  const auto rows = static_cast<std::int64_t>(sprite.rows.size());
  return rows == lines ? std::string() : Text(rows) + " rows, bottom - top is " + Text(lines);
}

std::string BoundsProblem(const SpriteRecord& sprite) {
  // The limit is inclusive because right and bottom are exclusive, so right may equal width.
  const auto within = [](std::int32_t value, std::int32_t limit) {
    return value >= 0 && value <= limit;
  };
  // No left <= right test is made, so an empty record with left 64 and right 0 in a width of 64
  // passes.
  const bool holds = within(sprite.left, sprite.width) && within(sprite.right, sprite.width) &&
                     within(sprite.top, sprite.height) && within(sprite.bottom, sprite.height) &&
                     sprite.top <= sprite.bottom;
  if (holds) {
    return {};
  }
  return "left " + Text(sprite.left) + ", top " + Text(sprite.top) + ", right " +
         Text(sprite.right) + ", bottom " + Text(sprite.bottom) + " in " + Text(sprite.width) +
         " x " + Text(sprite.height);
}

std::string RowSpanProblem(const SpriteRecord& sprite) {
  for (std::size_t i = 0; i < sprite.rows.size(); ++i) {
    const SpriteRow& row = sprite.rows[i];
    const std::string which = "row " + Text(static_cast<std::int64_t>(i)) + ": ";
    // Offsets count bytes at two per word, so an odd or negative offset maps to no column.
    if (row.offset < 0 || row.offset % 2 != 0) {
      return which + "offset " + Text(row.offset);
    }
    if (static_cast<std::int64_t>(row.pixels.size()) * 2 != row.length) {
      return which + "length " + Text(row.length) + " with " +
             Text(static_cast<std::int64_t>(row.pixels.size())) + " words";
    }
    // Offset 6 with 3 words covers columns 3 to 5. Its end, 6, must not exceed right, and its
    // first column, 3, must not be below left.
    const std::int64_t first = row.offset / 2;
    const std::int64_t end = first + static_cast<std::int64_t>(row.pixels.size());
    // Rows without words skip the column test, which lets empty records keep left above right.
    if (!row.pixels.empty() && (first < sprite.left || end > sprite.right)) {
      return which + "words in columns " + Text(first) + " to " + Text(end - 1) +
             ", outside left " + Text(sprite.left) + " to right " + Text(sprite.right);
    }
  }
  return {};
}

} // namespace

bool SpriteFileInspection::AllHold() const {
  return std::all_of(checks.begin(), checks.end(),
                     [](const InvariantCheck& check) { return check.Holds(); });
}

SpriteFileInspection InspectSpriteFile(const SpriteFile& spriteFile) {
  // Computed once from the records' dataSize values and shared by the summaries, the positions
  // check and the closing check.
  const std::vector<std::int64_t> positions = RecordPositions(DataSizes(spriteFile.sprites));
  SpriteFileInspection inspection;
  inspection.indexStart = spriteFile.indexStart;
  inspection.tableStart = spriteFile.tableStart;
  inspection.dataStart = spriteFile.dataStart;
  inspection.entries = spriteFile.offsets.size();
  // The closing entry is left out: 406 entries give 81 groups. An empty table gives 0 rather than
  // an unsigned underflow.
  inspection.groups = inspection.entries == 0 ? 0 : (inspection.entries - 1) / kEntriesPerGroup;
  inspection.closingEntry = spriteFile.offsets.empty() ? 0 : spriteFile.offsets.back();
  // The file's length as a read file has it: the reader refuses a file unless dataStart plus the
  // closing entry equals its length.
  inspection.fileLength = std::int64_t{spriteFile.dataStart} + inspection.closingEntry;
  for (std::size_t k = 0; k < spriteFile.sprites.size(); ++k) {
    inspection.sprites.push_back(Summarise(spriteFile, k, positions[k]));
  }
  // The order of these pushes is the order in which callers and scripts see the checks.
  inspection.checks.push_back(CheckCount(spriteFile));
  inspection.checks.push_back(CheckGroups(spriteFile));
  inspection.checks.push_back(CheckPositions(spriteFile, positions));
  inspection.checks.push_back(CheckClosing(spriteFile, positions));
  inspection.checks.push_back(
      CheckEach(spriteFile, "tag", "every record's tag is 253", TagProblem));
  inspection.checks.push_back(CheckEach(spriteFile, "dataSize",
                                        "dataSize is the rows' bytes, (length + 8) each, plus 10",
                                        DataSizeProblem));
  inspection.checks.push_back(
      CheckEach(spriteFile, "rowCount", "each record holds bottom - top rows", RowCountProblem));
  inspection.checks.push_back(
      CheckEach(spriteFile, "bounds",
                "left and right lie in 0 to width, top and bottom in 0 to height, top <= bottom",
                BoundsProblem));
  inspection.checks.push_back(CheckEach(spriteFile, "rowSpans",
                                        "every row has an even offset and its words between "
                                        "left and right",
                                        RowSpanProblem));
  return inspection;
}

} // namespace tamblor

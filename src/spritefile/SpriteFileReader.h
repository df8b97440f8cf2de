#pragma once

// Reading a sprite file back into the model.
//
// What the reader accepts, checked before anything is computed from it or
// allocated for it (every refusal: ErrorInfo 515 "Invalid sprite file"):
// - at most kLongestSpriteFile bytes (SpriteFileLayout.h), checked before
//   anything is read.
// - at least the three header words; 12 <= tableStart <= dataStart <= the
//   file's length; dataStart − tableStart a multiple of 4, giving at least one
//   table entry. Bytes between the header words and tableStart (an index
//   region, which this tool never writes) are skipped: the model keeps only
//   indexStart.
// - an entry count of the form 5n + 1 with n <= 81: n records, record k at
//   dataStart + entry 5k, as in every file this tool writes (groups of five,
//   then the closing entry). Entries 5k + 1 to 5k + 4 are kept in offsets but
//   not used to find anything; any other count is refused, since nothing says
//   which entries would point at records, and so is a table of more records
//   than the game has units.
// - dataStart + the last entry equal to the file's length.
// - records in order: none begins before the end of the one before it (the
//   first not before dataStart); bytes between two records are skipped. Each
//   record lies wholly in the file: 45 + dataSize bytes with dataSize >= 10.
// - rows only when dataSize > 10, as the writer writes them: then
//   bottom − top rows, one per line of the sprite, so no more than its height
//   nor kMaxSpriteLines (refused when negative or when their 8-byte heads
//   alone do not fit in dataSize − 10), each with an even, non-negative length
//   whose words fit in what is left of dataSize − 10 and, lying within the
//   sprite, number no more than its width nor kMaxSpriteColumns. Bytes left
//   over after the last row are skipped; the trailer is read from record
//   byte 35 + dataSize.
// Everything else is kept as read and left for InspectSpriteFile to judge:
// the table's groups and closing entry against the records, dataSize against
// the rows, bounds, row offsets, tag, reserved and trailer bytes.
//
// Memory: at most 81 records of at most 1024 rows, whose words all come from
// the file, so the model stays within the file's length plus about 5 MiB of
// row heads. A file is read front to back through a buffer of 64 KiB, never
// whole. All arithmetic on positions is 64-bit.

#include "spritefile/SpriteFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tamblor {

// Returns the model held in bytes, a whole sprite file. Pure: reads nothing
// outside bytes. Raises ErrorInfo 515 "Invalid sprite file" with source as
// its source for anything the rules above refuse.
SpriteFile ParseSpriteFile(std::span<const std::byte> bytes, const std::string& source);

// Reads the ordinary file at path and parses it as it is read. Refuses (515)
// a file longer than kLongestSpriteFile before reading any of it, and one
// whose header and offset table do not fit its length before reading its
// records. Every failure, the platform's (53 for a missing file) included,
// is raised with path as source; the file is closed on every way out.
SpriteFile ReadSpriteFile(const std::string& path);

} // namespace tamblor

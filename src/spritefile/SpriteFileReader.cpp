#include "spritefile/SpriteFileReader.h"

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "files/LittleEndian.h"
#include "spritefile/RecordFixedPart.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tamblor {

namespace {

constexpr std::int64_t kHeaderSize = kHeaderWordsSize;
constexpr std::int64_t kEntrySize = kTableEntrySize;
constexpr std::int64_t kLongestTable = kEntrySize * kOffsetEntries;
// Nothing the parser takes at once is longer: the table, a record's fixed
// part, a row head, a row's words (at most 2 × kMaxSpriteColumns bytes).
constexpr std::int64_t kLongestTake = kLongestTable;
static_assert(kLongestTake >= kRecordFixedSize &&
              kLongestTake >= 2 * std::int64_t{kMaxSpriteColumns});

[[noreturn]] void RaiseInvalidSpriteFile() {
  throw ErrorInfo(errors::kInvalidSpriteFile, "", "Invalid sprite file");
}

std::uint8_t ByteOf(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint8_t>(bytes[at]);
}
std::uint16_t UInt16At(std::span<const std::byte> bytes, std::size_t at) {
  return LoadU16LE(bytes.subspan(at).first<2>());
}
std::int32_t Int32At(std::span<const std::byte> bytes, std::size_t at) {
  return LoadI32LE(bytes.subspan(at).first<4>());
}

// The bytes of a whole file held in memory, taken front to back.
class MemorySource {
public:
  explicit MemorySource(std::span<const std::byte> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::int64_t Length() const { return static_cast<std::int64_t>(bytes_.size()); }
  [[nodiscard]] std::int64_t Position() const { return position_; }
  // The next count bytes; the parser has checked that they are there.
  std::span<const std::byte> Take(std::int64_t count) {
    const auto taken =
        bytes_.subspan(static_cast<std::size_t>(position_), static_cast<std::size_t>(count));
    position_ += count;
    return taken;
  }
  void SkipTo(std::int64_t position) { position_ = position; }

private:
  std::span<const std::byte> bytes_;
  std::int64_t position_ = 0;
};

// An open file taken front to back through a buffer of 64 KiB, so that no
// part of it is held longer than it is parsed; bytes skipped are read too,
// so the file's end is where the last read stops.
class FileSource {
public:
  FileSource(InputFile& file, std::int64_t length) : file_(file), length_(length) {}

  [[nodiscard]] std::int64_t Length() const { return length_; }
  [[nodiscard]] std::int64_t Position() const { return position_; }
  std::span<const std::byte> Take(std::int64_t count) {
    if (end_ - begin_ < static_cast<std::size_t>(count)) {
      Refill();
    }
    const auto taken =
        std::span<const std::byte>(buffer_).subspan(begin_, static_cast<std::size_t>(count));
    begin_ += static_cast<std::size_t>(count);
    position_ += count;
    return taken;
  }
  void SkipTo(std::int64_t position) {
    const auto skipped = static_cast<std::size_t>(position - position_);
    if (skipped <= end_ - begin_) {
      begin_ += skipped;
    } else {
      std::int64_t left = position - (position_ + static_cast<std::int64_t>(end_ - begin_));
      begin_ = end_ = 0;
      while (left > 0) {
        const std::size_t chunk = Fill(0, left);
        left -= static_cast<std::int64_t>(chunk);
      }
    }
    position_ = position;
  }

private:
  static constexpr std::size_t kBufferSize = std::size_t{64} << 10U;
  static_assert(kBufferSize >= static_cast<std::size_t>(kLongestTake));

  // Keeps what is left of the buffer at its front and reads on after it.
  void Refill() {
    const std::size_t kept = end_ - begin_;
    if (kept > 0) { // an empty buffer has no storage to move within yet
      std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    }
    begin_ = 0;
    end_ = kept + Fill(kept, length_ - (position_ + static_cast<std::int64_t>(kept)));
  }
  // Reads up to wanted bytes (at most what fits) into the buffer from at.
  std::size_t Fill(std::size_t at, std::int64_t wanted) {
    if (buffer_.empty()) {
      buffer_.resize(kBufferSize);
    }
    const auto count =
        static_cast<std::size_t>(std::min(wanted, static_cast<std::int64_t>(kBufferSize - at)));
    file_.Read(std::span(buffer_).subspan(at, count));
    return count;
  }

  InputFile& file_;
  std::int64_t length_;
  std::int64_t position_ = 0; // of the byte at begin_
  std::vector<std::byte> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Refuses unless count bytes from position all lie in a file of length bytes.
void Require(std::int64_t length, std::int64_t position, std::int64_t count) {
  if (position < 0 || count < 0 || position > length || count > length - position) {
    RaiseInvalidSpriteFile();
  }
}

// Reads the rows of sprite, whose row bytes run from in's position to end.
template <typename Source>
void ParseRows(Source& in, std::int64_t end, SpriteRecord& sprite) {
  const std::int64_t count = std::int64_t{sprite.bottom} - sprite.top;
  // One row per line of the sprite, each with at least its 8-byte head: this
  // bounds the count before reserving.
  if (count < 0 || count > std::max(std::int64_t{sprite.height}, std::int64_t{0}) ||
      count > kMaxSpriteLines || count > (end - in.Position()) / kRowHeaderSize) {
    RaiseInvalidSpriteFile();
  }
  // A row's words lie within the sprite's width.
  const std::int64_t mostWords =
      std::clamp(std::int64_t{sprite.width}, std::int64_t{0}, std::int64_t{kMaxSpriteColumns});
  sprite.rows.resize(static_cast<std::size_t>(count));
  for (SpriteRow& row : sprite.rows) {
    if (end - in.Position() < kRowHeaderSize) {
      RaiseInvalidSpriteFile();
    }
    const auto head = in.Take(kRowHeaderSize);
    row.offset = Int32At(head, static_cast<std::size_t>(kRowOffsetField.offset));
    row.length = Int32At(head, static_cast<std::size_t>(kRowLengthField.offset));
    if (row.length < 0 || row.length % 2 != 0 || row.length > end - in.Position() ||
        row.length / 2 > mostWords) {
      RaiseInvalidSpriteFile();
    }
    const auto words = in.Take(row.length);
    row.pixels.resize(static_cast<std::size_t>(row.length / 2));
    for (std::size_t j = 0; j < row.pixels.size(); ++j) {
      row.pixels[j] = UInt16At(words, 2 * j);
    }
  }
}

// Reads the record at in's position. Returns it; sets end to the position
// just after it.
template <typename Source>
SpriteRecord ParseRecord(Source& in, std::int64_t& end) {
  const std::int64_t start = in.Position();
  Require(in.Length(), start, kRecordFixedSize);
  const auto fixed = in.Take(kRecordFixedSize);
  SpriteRecord sprite;
  record_fixed_part::Decode(fixed.template first<kRecordFixedSize>(), sprite);
  if (sprite.dataSize < kTrailerSize) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t size = RecordSize(sprite.dataSize);
  Require(in.Length(), start, size);
  end = start + size;
  const std::int64_t trailerStart = end - kTrailerSize;
  if (sprite.dataSize > kTrailerSize) {
    ParseRows(in, trailerStart, sprite);
  }
  in.SkipTo(trailerStart);
  const auto trailer = in.Take(kTrailerSize);
  for (std::size_t i = 0; i < sprite.trailer.size(); ++i) {
    sprite.trailer[i] = ByteOf(trailer, i);
  }
  return sprite;
}

// The header words and the offset table, checked against the file's length
// before any record is read. Returns the number of records.
template <typename Source>
std::int64_t ParseHeaderAndTable(Source& in, SpriteFile& spriteFile) {
  const std::int64_t length = in.Length();
  if (length > kLongestSpriteFile || length < kHeaderSize) {
    RaiseInvalidSpriteFile();
  }
  const auto header = in.Take(kHeaderSize);
  spriteFile.indexStart = Int32At(header, 0);
  spriteFile.tableStart = Int32At(header, 4);
  spriteFile.dataStart = Int32At(header, 8);
  const std::int64_t tableStart = spriteFile.tableStart;
  const std::int64_t dataStart = spriteFile.dataStart;
  if (tableStart < kHeaderSize || dataStart < tableStart || dataStart > length) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t tableBytes = dataStart - tableStart;
  // Groups of five and a closing entry, for at most 81 records: at most 406
  // entries, so the table is bounded before it is read.
  if (tableBytes == 0 || tableBytes % kEntrySize != 0 || tableBytes > kLongestTable) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t entries = tableBytes / kEntrySize;
  if (entries % kEntriesPerRecord != 1) {
    RaiseInvalidSpriteFile();
  }
  in.SkipTo(tableStart);
  const auto table = in.Take(tableBytes);
  spriteFile.offsets.resize(static_cast<std::size_t>(entries));
  for (std::size_t j = 0; j < spriteFile.offsets.size(); ++j) {
    spriteFile.offsets[j] = Int32At(table, static_cast<std::size_t>(kEntrySize) * j);
  }
  if (dataStart + spriteFile.offsets.back() != length) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t count = (entries - 1) / kEntriesPerRecord;
  if (count > (length - dataStart) / kSmallestRecord) {
    RaiseInvalidSpriteFile();
  }
  return count;
}

template <typename Source>
SpriteFile Parse(Source& in) {
  SpriteFile spriteFile;
  const std::int64_t count = ParseHeaderAndTable(in, spriteFile);
  const std::int64_t dataStart = spriteFile.dataStart;
  spriteFile.sprites.reserve(static_cast<std::size_t>(count));
  std::int64_t previousEnd = dataStart;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t start =
        dataStart +
        spriteFile
            .offsets[static_cast<std::size_t>(kEntriesPerRecord) * static_cast<std::size_t>(k)];
    if (start < previousEnd) {
      RaiseInvalidSpriteFile(); // overlaps the record before it, or lies before the records
    }
    Require(in.Length(), start, 0);
    in.SkipTo(start);
    spriteFile.sprites.push_back(ParseRecord(in, previousEnd));
  }
  in.SkipTo(in.Length());
  return spriteFile;
}

} // namespace

SpriteFile ParseSpriteFile(std::span<const std::byte> bytes, const std::string& source) {
  try {
    MemorySource in(bytes);
    return Parse(in);
  } catch (const ErrorInfo& error) {
    throw error.WithSource(source);
  }
}

SpriteFile ReadSpriteFile(const std::string& path) {
  try {
    InputFile file(path);
    // Refused by its length before a byte is read or anything is allocated.
    if (file.Length() > static_cast<std::uint64_t>(kLongestSpriteFile)) {
      RaiseInvalidSpriteFile();
    }
    FileSource in(file, static_cast<std::int64_t>(file.Length()));
    SpriteFile spriteFile = Parse(in);
    file.ExpectEnd();
    return spriteFile;
  } catch (const ErrorInfo& error) {
    throw error.WithSource(path);
  }
}

} // namespace tamblor

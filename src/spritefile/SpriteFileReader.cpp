#include "spritefile/SpriteFileReader.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"

#include <algorithm>

namespace tamblor {

namespace {

constexpr std::int64_t kHeaderSize = kHeaderWordsSize;
constexpr std::int64_t kEntrySize = kTableEntrySize;

[[noreturn]] void RaiseInvalidSpriteFile() {
  throw ErrorInfo(errors::kInvalidSpriteFile, "", "Invalid sprite file");
}

// Little-endian reads at file positions; a read that would leave the bytes
// is refused instead.
class ByteReader {
public:
  explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

  // Refuses unless count bytes from position all lie in the file.
  void Require(std::int64_t position, std::int64_t count) const {
    if (position < 0 || count < 0 || position > Size() || count > Size() - position) {
      RaiseInvalidSpriteFile();
    }
  }

  [[nodiscard]] std::uint8_t UInt8(std::int64_t position) const {
    Require(position, 1);
    return Byte(position);
  }
  [[nodiscard]] std::uint16_t UInt16LE(std::int64_t position) const {
    Require(position, 2);
    return static_cast<std::uint16_t>(Byte(position) | (Byte(position + 1) << 8U));
  }
  [[nodiscard]] std::int32_t Int32LE(std::int64_t position) const {
    Require(position, 4);
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 4; ++i) {
      bits |= static_cast<std::uint32_t>(Byte(position + i)) << (8U * i);
    }
    return static_cast<std::int32_t>(bits);
  }
  template <std::size_t N>
  void Bytes(std::int64_t position, std::array<std::uint8_t, N>& into) const {
    Require(position, static_cast<std::int64_t>(N));
    for (std::size_t i = 0; i < N; ++i) {
      into[i] = Byte(position + static_cast<std::int64_t>(i));
    }
  }

private:
  [[nodiscard]] std::uint8_t Byte(std::int64_t position) const {
    return std::to_integer<std::uint8_t>(bytes_[static_cast<std::size_t>(position)]);
  }

  std::span<const std::byte> bytes_;
};

// Reads the rows of a record whose row bytes are [position, end).
std::vector<SpriteRow> ParseRows(const ByteReader& in, std::int64_t position, std::int64_t end,
                                 std::int64_t count) {
  // Every row needs its 8-byte head: this bounds the count before reserving.
  if (count < 0 || count > (end - position) / kRowHeaderSize) {
    RaiseInvalidSpriteFile();
  }
  std::vector<SpriteRow> rows(static_cast<std::size_t>(count));
  for (SpriteRow& row : rows) {
    if (end - position < kRowHeaderSize) {
      RaiseInvalidSpriteFile();
    }
    row.offset = in.Int32LE(position);
    row.length = in.Int32LE(position + 4);
    position += kRowHeaderSize;
    if (row.length < 0 || row.length % 2 != 0 || row.length > end - position) {
      RaiseInvalidSpriteFile();
    }
    row.pixels.resize(static_cast<std::size_t>(row.length / 2));
    for (PixelWord& word : row.pixels) {
      word = in.UInt16LE(position);
      position += 2;
    }
  }
  return rows;
}

// Reads the record at file position start. Returns it; sets end to the
// position just after it.
SpriteRecord ParseRecord(const ByteReader& in, std::int64_t start, std::int64_t& end) {
  in.Require(start, kRecordFixedSize);
  SpriteRecord sprite;
  in.Bytes(start, sprite.reserved);
  sprite.width = in.Int32LE(start + 16);
  sprite.height = in.Int32LE(start + 20);
  sprite.left = in.Int32LE(start + 24);
  sprite.top = in.Int32LE(start + 28);
  sprite.right = in.Int32LE(start + 32);
  sprite.bottom = in.Int32LE(start + 36);
  sprite.tag = in.UInt8(start + 40);
  sprite.dataSize = in.Int32LE(start + 41);
  if (sprite.dataSize < kTrailerSize) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t size = RecordSize(sprite.dataSize);
  in.Require(start, size);
  end = start + size;
  const std::int64_t rowsStart = start + kRecordFixedSize;
  const std::int64_t trailerStart = end - kTrailerSize;
  if (sprite.dataSize > kTrailerSize) {
    const std::int64_t count =
        static_cast<std::int64_t>(sprite.bottom) - static_cast<std::int64_t>(sprite.top);
    sprite.rows = ParseRows(in, rowsStart, trailerStart, count);
  }
  in.Bytes(trailerStart, sprite.trailer);
  return sprite;
}

// The header words and the offset table of a file fileLength bytes long,
// checked against that length; in needs to hold only the bytes up to
// dataStart. Returns the number of records.
std::int64_t ParseHeaderAndTable(const ByteReader& in, std::int64_t fileLength,
                                 SpriteFile& spriteFile) {
  if (fileLength < kHeaderSize) {
    RaiseInvalidSpriteFile();
  }
  spriteFile.indexStart = in.Int32LE(0);
  spriteFile.tableStart = in.Int32LE(4);
  spriteFile.dataStart = in.Int32LE(8);
  const std::int64_t tableStart = spriteFile.tableStart;
  const std::int64_t dataStart = spriteFile.dataStart;
  if (tableStart < kHeaderSize || dataStart < tableStart || dataStart > fileLength) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t tableBytes = dataStart - tableStart;
  if (tableBytes == 0 || tableBytes % kEntrySize != 0) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t entries = tableBytes / kEntrySize; // the bytes are there: at most size / 4
  spriteFile.offsets.resize(static_cast<std::size_t>(entries));
  for (std::int64_t j = 0; j < entries; ++j) {
    spriteFile.offsets[static_cast<std::size_t>(j)] = in.Int32LE(tableStart + kEntrySize * j);
  }
  if (dataStart + spriteFile.offsets.back() != fileLength) {
    RaiseInvalidSpriteFile();
  }
  if (entries % kEntriesPerRecord != 1) {
    RaiseInvalidSpriteFile();
  }
  const std::int64_t count = (entries - 1) / kEntriesPerRecord;
  if (count > (fileLength - dataStart) / kSmallestRecord) {
    RaiseInvalidSpriteFile();
  }
  return count;
}

SpriteFile Parse(const ByteReader& in) {
  SpriteFile spriteFile;
  const std::int64_t count = ParseHeaderAndTable(in, in.Size(), spriteFile);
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
    spriteFile.sprites.push_back(ParseRecord(in, start, previousEnd));
  }
  return spriteFile;
}

} // namespace

SpriteFile ParseSpriteFile(std::span<const std::byte> bytes, const std::string& source) {
  try {
    return Parse(ByteReader(bytes));
  } catch (const ErrorInfo& error) {
    throw error.WithSource(source);
  }
}

SpriteFile ReadSpriteFile(const std::string& path) {
  try {
    InputFile file(path);
    if (file.Length() > kLongestSpriteFile) {
      RaiseInvalidSpriteFile();
    }
    const auto length = static_cast<std::int64_t>(file.Length());
    // The header and the table are checked against the file's length before
    // the records are read, so a long file of anything else fails at once.
    std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(length, kHeaderSize)));
    file.Read(bytes);
    if (length >= kHeaderSize) {
      const std::int64_t dataStart = ByteReader(bytes).Int32LE(8);
      if (dataStart < kHeaderSize || dataStart > length) {
        RaiseInvalidSpriteFile();
      }
      bytes.resize(static_cast<std::size_t>(dataStart));
      file.Read(std::span(bytes).subspan(static_cast<std::size_t>(kHeaderSize)));
      SpriteFile headerAndTable;
      (void)ParseHeaderAndTable(ByteReader(bytes), length, headerAndTable);
      bytes.resize(static_cast<std::size_t>(length));
      file.Read(std::span(bytes).subspan(static_cast<std::size_t>(dataStart)));
    }
    file.ExpectEnd();
    return ParseSpriteFile(bytes, path);
  } catch (const ErrorInfo& error) {
    throw error.WithSource(path);
  }
}

} // namespace tamblor

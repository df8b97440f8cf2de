#include "spritefile/SpriteFileWriter.h"

#include "files/FileCommit.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>

namespace tamblor {

namespace {

// Bytes that StreamSpriteFile hands to the file at a time.
constexpr std::size_t kStreamBlockSize = std::size_t{128} << 10U;

// Little-endian stores, gathered in a block that goes to out (Append) each
// time it fills, so that each small store costs a copy into the block only.
template <typename Out, std::size_t BlockSize>
class ByteWriter {
public:
  explicit ByteWriter(Out& out) : out_(out) {}

  void Put8(std::uint8_t value) { Put(&value, 1); }
  void Put16LE(std::uint16_t value) {
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(value),
                                            static_cast<std::uint8_t>(value >> 8U)};
    Put(bytes.data(), bytes.size());
  }
  void Put32LE(std::int32_t value) {
    const std::array<std::uint8_t, 4> bytes = Bytes32LE(value);
    Put(bytes.data(), bytes.size());
  }
  // A row's header: two words in one store.
  void Put32LE(std::int32_t first, std::int32_t second) {
    if constexpr (std::endian::native == std::endian::little) {
      const std::array<std::int32_t, 2> words{first, second};
      Put(words.data(), sizeof(words));
    } else {
      Put32LE(first);
      Put32LE(second);
    }
  }
  template <std::size_t N>
  void PutBytes(const std::array<std::uint8_t, N>& values) {
    Put(values.data(), N);
  }
  void PutBytes(std::span<const std::byte> bytes) { Put(bytes.data(), bytes.size()); }
  // Each word low byte first: on a little-endian machine, as memory holds them.
  void PutWordsLE(std::span<const PixelWord> words) {
    if constexpr (std::endian::native == std::endian::little) {
      Put(words.data(), words.size_bytes());
    } else {
      for (const PixelWord word : words) {
        Put16LE(word);
      }
    }
  }
  // Hands what the block holds to out.
  void Flush() {
    out_.Append({block_.data(), used_});
    used_ = 0;
  }

private:
  static std::array<std::uint8_t, 4> Bytes32LE(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8U),
            static_cast<std::uint8_t>(bits >> 16U), static_cast<std::uint8_t>(bits >> 24U)};
  }
  // Every block but the last goes out full, what does not fit split across
  // two: out gets parts of equal size.
  void Put(const void* data, std::size_t count) {
    if (count == 0) {
      return; // a row without words has no storage to copy from
    }
    const auto* bytes = static_cast<const std::byte*>(data);
    while (count > BlockSize - used_) {
      const std::size_t part = BlockSize - used_;
      std::memcpy(block_.data() + used_, bytes, part);
      used_ = BlockSize;
      Flush();
      bytes += part;
      count -= part;
    }
    std::memcpy(block_.data() + used_, bytes, count);
    used_ += count;
  }

  Out& out_;
  std::array<std::byte, BlockSize> block_;
  std::size_t used_ = 0;
};

// A buffer sized in advance. A store past its end, or a buffer left short, is
// a fault of the size computation: it raises (std::logic_error) in every
// build instead of writing out of bounds.
class SizedBuffer {
public:
  explicit SizedBuffer(std::size_t size) : size_(size) { bytes_.reserve(size); }
  void Append(std::span<const std::byte> part) {
    if (part.size() > size_ - bytes_.size()) {
      throw std::logic_error("Sprite file larger than its computed size");
    }
    bytes_.insert(bytes_.end(), part.begin(), part.end());
  }
  std::vector<std::byte> Take() {
    if (bytes_.size() != size_) {
      throw std::logic_error("Sprite file smaller than its computed size");
    }
    return std::move(bytes_);
  }

private:
  std::vector<std::byte> bytes_;
  std::size_t size_;
};

// The staged file, appended to.
class FileOutput {
public:
  explicit FileOutput(StagedFile& file) : file_(file) {}
  void Append(std::span<const std::byte> part) { file_.Write(part); }

private:
  StagedFile& file_;
};

template <typename Writer>
void PutHeaderAndTable(Writer& out, std::int32_t indexStart, std::int32_t tableStart,
                       std::int32_t dataStart, std::span<const std::int32_t> offsets) {
  out.Put32LE(indexStart);
  out.Put32LE(tableStart);
  out.Put32LE(dataStart);
  for (const std::int32_t offset : offsets) {
    out.Put32LE(offset);
  }
}

template <typename Writer>
void PutRecord(Writer& out, const SpriteRecord& sprite) {
  out.PutBytes(sprite.reserved); // record bytes 0–15
  out.Put32LE(sprite.width);     // 16
  out.Put32LE(sprite.height);    // 20
  out.Put32LE(sprite.left);      // 24
  out.Put32LE(sprite.top);       // 28
  out.Put32LE(sprite.right);     // 32
  out.Put32LE(sprite.bottom);    // 36
  out.Put8(sprite.tag);          // 40, no alignment gap after it
  out.Put32LE(sprite.dataSize);  // 41
  if (sprite.dataSize > kTrailerSize) {
    for (const SpriteRow& row : sprite.rows) {
      out.Put32LE(row.offset, row.length);
      out.PutWordsLE(row.pixels);
    }
  }
  out.PutBytes(sprite.trailer);
}

// Exactly the number of bytes SerializeSpriteFile writes.
std::size_t SerializedSize(const SpriteFile& spriteFile) {
  std::size_t size = kHeaderWordsSize + kTableEntrySize * spriteFile.offsets.size();
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    size += kSmallestRecord;
    if (sprite.dataSize > kTrailerSize) {
      for (const SpriteRow& row : sprite.rows) {
        size += kRowHeaderSize + 2 * row.pixels.size();
      }
    }
  }
  return size;
}

} // namespace

std::vector<std::byte> SerializeSpriteFile(const SpriteFile& spriteFile) {
  SizedBuffer buffer(SerializedSize(spriteFile));
  ByteWriter<SizedBuffer, 4000> out(buffer); // a few KiB: joining a block costs little per byte
  PutHeaderAndTable(out, spriteFile.indexStart, spriteFile.tableStart, spriteFile.dataStart,
                    spriteFile.offsets);
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    PutRecord(out, sprite);
  }
  out.Flush();
  return buffer.Take();
}

std::vector<std::int32_t> OffsetTableFromPositions(std::span<const std::int32_t> positions) {
  std::vector<std::int32_t> table;
  if (positions.empty()) {
    return table;
  }
  table.reserve(kEntriesPerRecord * (positions.size() - 1) + 1);
  for (const std::int32_t position : positions.first(positions.size() - 1)) {
    table.insert(table.end(), kEntriesPerRecord, position);
  }
  table.push_back(positions.back());
  return table;
}

void StreamSpriteFile(StagedFile& file, int spriteCount,
                      const std::function<const SpriteRecord&(int)>& spriteAt) {
  if (file.Length() != 0 || spriteCount < 0) {
    throw std::logic_error("Sprite file streamed into a file that is not empty");
  }
  const std::size_t tableEntries =
      std::size_t{kEntriesPerRecord} * static_cast<std::size_t>(spriteCount) + 1;
  const auto dataStart =
      static_cast<std::int32_t>(kHeaderWordsSize + kTableEntrySize * tableEntries);
  // The front is written last, once the records' positions are known.
  FileOutput output(file);
  auto out = std::make_unique<ByteWriter<FileOutput, kStreamBlockSize>>(output);
  // The front is written last, once the records' positions are known; until
  // then zeros keep its place, in the first block, so that every block
  // lands on whole pages of the file.
  const std::vector<std::byte> front(static_cast<std::size_t>(dataStart));
  out->PutBytes(front);
  std::vector<std::int32_t> positions{0};
  positions.reserve(static_cast<std::size_t>(spriteCount) + 1);
  for (int index = 0; index < spriteCount; ++index) {
    const SpriteRecord& sprite = spriteAt(index);
    PutRecord(*out, sprite);
    positions.push_back(positions.back() + static_cast<std::int32_t>(RecordSize(sprite.dataSize)));
  }
  out->Flush();

  SizedBuffer frontBytes(front.size());
  ByteWriter<SizedBuffer, 4000> frontOut(frontBytes);
  PutHeaderAndTable(frontOut, 0, kTableStart, dataStart, OffsetTableFromPositions(positions));
  frontOut.Flush();
  file.WriteAt(0, frontBytes.Take());
}

void WriteSpriteFile(const std::string& path, const SpriteFile& spriteFile) {
  WriteFileAtomically(path, SerializeSpriteFile(spriteFile));
}

} // namespace tamblor

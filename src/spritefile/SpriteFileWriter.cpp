#include "spritefile/SpriteFileWriter.h"

#include "files/FileCommit.h"
#include "files/LittleEndian.h"

#include <memory>
#include <span>
#include <stdexcept>

namespace tamblor {

namespace {

// Bytes that StreamSpriteFile hands to the file at a time.
constexpr std::size_t kStreamBlockSize = std::size_t{128} << 10U;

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
  out.Put32(indexStart);
  out.Put32(tableStart);
  out.Put32(dataStart);
  for (const std::int32_t offset : offsets) {
    out.Put32(offset);
  }
}

template <typename Writer>
void PutRecord(Writer& out, const SpriteRecord& sprite) {
  out.PutBytes(sprite.reserved); // record bytes 0–15
  out.Put32(sprite.width);     // 16
  out.Put32(sprite.height);    // 20
  out.Put32(sprite.left);      // 24
  out.Put32(sprite.top);       // 28
  out.Put32(sprite.right);     // 32
  out.Put32(sprite.bottom);    // 36
  out.Put8(sprite.tag);          // 40, no alignment gap after it
  out.Put32(sprite.dataSize);  // 41
  if (sprite.dataSize > kTrailerSize) {
    for (const SpriteRow& row : sprite.rows) {
      out.Put32(row.offset, row.length);
      out.Put16s(row.pixels);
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
  LittleEndianWriter<SizedBuffer, 4000> out(buffer); // a few KiB: joining a block costs little per byte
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
  auto out = std::make_unique<LittleEndianWriter<FileOutput, kStreamBlockSize>>(output);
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
  LittleEndianWriter<SizedBuffer, 4000> frontOut(frontBytes);
  PutHeaderAndTable(frontOut, 0, kTableStart, dataStart, OffsetTableFromPositions(positions));
  frontOut.Flush();
  file.WriteAt(0, frontBytes.Take());
}

void WriteSpriteFile(const std::string& path, const SpriteFile& spriteFile) {
  WriteFileAtomically(path, SerializeSpriteFile(spriteFile));
}

} // namespace tamblor

#include "spritefile/SpriteFileWriter.h"

#include "files/FileCommit.h"
#include "files/LittleEndian.h"
#include "spritefile/RecordFixedPart.h"
#include "spritefile/SpriteSizes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace tamblor {

namespace {

// Bytes that WriteSpriteFile hands to the file at a time: from the file's
// start, so that every block lands on whole pages of it.
constexpr std::size_t kFileBlockSize = std::size_t{128} << 10U;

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

// A row's head goes out as one store of its two words, in this order.
static_assert(kRowOffsetField.offset == 0 && kRowLengthField.offset == kRowOffsetField.size);

template <typename Writer>
void PutRecord(Writer& out, const SpriteRecord& sprite) {
  out.PutBytes(record_fixed_part::Encode(sprite));
  if (sprite.dataSize > kTrailerSize) {
    for (const SpriteRow& row : sprite.rows) {
      out.Put32(row.offset, row.length);
      out.Put16s(row.pixels);
    }
  }
  out.PutBytes(sprite.trailer);
}

// The header words and the table, as the file starts.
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

// Exactly the number of bytes SerializeSpriteFile writes.
std::size_t SerializedSize(const SpriteFile& spriteFile) {
  std::int64_t size = DataStartAfter(spriteFile.offsets.size());
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    size += kSmallestRecord;
    if (sprite.dataSize > kTrailerSize) {
      for (const SpriteRow& row : sprite.rows) {
        size += RowSize(2 * static_cast<std::int64_t>(row.pixels.size()));
      }
    }
  }
  return static_cast<std::size_t>(size);
}

// The records as they come, into the staged file after the room kept for the
// front; the front once they are all in.
class FileSink : public SpriteSink {
public:
  FileSink(StagedFile& file, int spriteCount)
      : file_(file), output_(file), out_(std::make_unique<Writer>(output_)),
        front_(static_cast<std::size_t>(DataStartAfter(
            std::size_t{kEntriesPerRecord} * static_cast<std::size_t>(spriteCount) + 1))),
        spriteCount_(static_cast<std::size_t>(spriteCount)) {
    dataSizes_.reserve(spriteCount_);
    // Zeros keep the front's place, in the first block, so that every block
    // lands on whole pages of the file.
    out_->PutBytes(std::vector<std::byte>(front_));
  }

  void Add(const SpriteRecord& sprite) override {
    if (dataSizes_.size() == spriteCount_) {
      throw std::logic_error("More sprites written than the sprite file was begun for");
    }
    PutRecord(*out_, sprite);
    dataSizes_.push_back(sprite.dataSize);
  }

  void Finish() {
    if (dataSizes_.size() != spriteCount_) {
      throw std::logic_error("Fewer sprites written than the sprite file was begun for");
    }
    out_->Flush();
    SizedBuffer frontBytes(front_);
    LittleEndianWriter<SizedBuffer, 4000> frontOut(frontBytes);
    PutHeaderAndTable(frontOut, 0, kTableStart, static_cast<std::int32_t>(front_),
                      OffsetTableFor(dataSizes_));
    frontOut.Flush();
    file_.WriteAt(0, frontBytes.Take());
  }

private:
  using Writer = LittleEndianWriter<FileOutput, kFileBlockSize>;
  StagedFile& file_;
  FileOutput output_;
  std::unique_ptr<Writer> out_; // its block is large: on the heap
  std::size_t front_;           // bytes of the header words and the table
  std::size_t spriteCount_;
  std::vector<std::int32_t> dataSizes_;
};

} // namespace

std::vector<std::byte> SerializeSpriteFile(const SpriteFile& spriteFile) {
  SizedBuffer buffer(SerializedSize(spriteFile));
  // Blocks of a few KiB: joining them costs little per byte.
  LittleEndianWriter<SizedBuffer, 4000> out(buffer);
  PutHeaderAndTable(out, spriteFile.indexStart, spriteFile.tableStart, spriteFile.dataStart,
                    spriteFile.offsets);
  for (const SpriteRecord& sprite : spriteFile.sprites) {
    PutRecord(out, sprite);
  }
  out.Flush();
  return buffer.Take();
}

void WriteSpriteFile(StagedFile& file, int spriteCount,
                     const std::function<void(SpriteSink&)>& produce) {
  if (file.Length() != 0 || spriteCount < 0) {
    throw std::logic_error("Sprite file written into a file that is not empty");
  }
  FileSink sink(file, spriteCount);
  produce(sink);
  sink.Finish();
}

} // namespace tamblor

#include "spritefile/SpriteFileWriter.h"

#include "common/FileSystem.h"

#include <stdexcept>

namespace tamblor {

namespace {

// Little-endian stores into a buffer sized in advance. A store past its end,
// or a buffer left short, is a fault of the size computation: it raises
// (std::logic_error) in every build instead of writing out of bounds.
class ByteWriter {
public:
  explicit ByteWriter(std::size_t size) : bytes_(size) {}

  void Put8(std::uint8_t value) {
    if (position_ == bytes_.size()) {
      throw std::logic_error("Sprite file larger than its computed size");
    }
    bytes_[position_++] = static_cast<std::byte>(value);
  }
  void Put16LE(std::uint16_t value) {
    Put8(static_cast<std::uint8_t>(value));
    Put8(static_cast<std::uint8_t>(value >> 8U));
  }
  void Put32LE(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (unsigned shift = 0; shift < 32; shift += 8) {
      Put8(static_cast<std::uint8_t>(bits >> shift));
    }
  }
  template <std::size_t N>
  void PutBytes(const std::array<std::uint8_t, N>& values) {
    for (const std::uint8_t value : values) {
      Put8(value);
    }
  }
  std::vector<std::byte> Take() {
    if (position_ != bytes_.size()) {
      throw std::logic_error("Sprite file smaller than its computed size");
    }
    return std::move(bytes_);
  }

private:
  std::vector<std::byte> bytes_;
  std::size_t position_ = 0;
};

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
  ByteWriter out(SerializedSize(spriteFile));
  out.Put32LE(spriteFile.indexStart);
  out.Put32LE(spriteFile.tableStart);
  out.Put32LE(spriteFile.dataStart);
  for (const std::int32_t offset : spriteFile.offsets) {
    out.Put32LE(offset);
  }
  for (const SpriteRecord& sprite : spriteFile.sprites) {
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
        out.Put32LE(row.offset);
        out.Put32LE(row.length);
        for (const PixelWord word : row.pixels) {
          out.Put16LE(word);
        }
      }
    }
    out.PutBytes(sprite.trailer);
  }
  return out.Take();
}

void WriteSpriteFile(const std::string& path, const SpriteFile& spriteFile) {
  WriteFileAtomically(path, SerializeSpriteFile(spriteFile));
}

} // namespace tamblor

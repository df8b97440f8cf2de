#include "spritefile/SpriteFileWriter.h"

#include "common/FileSystem.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <stdexcept>

namespace tamblor {

namespace {

// Little-endian stores into a buffer sized in advance. A store past its end,
// or a buffer left short, is a fault of the size computation: it raises
// (std::logic_error) in every build instead of writing out of bounds.
// Small stores gather in a block that joins the buffer when full, so that
// neither the buffer is zeroed first nor each store pays for a vector insert.
class ByteWriter {
public:
  explicit ByteWriter(std::size_t size) : size_(size) { bytes_.reserve(size); }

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
  std::vector<std::byte> Take() {
    Flush();
    if (bytes_.size() != size_) {
      throw std::logic_error("Sprite file smaller than its computed size");
    }
    return std::move(bytes_);
  }

private:
  static std::array<std::uint8_t, 4> Bytes32LE(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8U),
            static_cast<std::uint8_t>(bits >> 16U), static_cast<std::uint8_t>(bits >> 24U)};
  }
  void Put(const void* data, std::size_t count) {
    if (count == 0) {
      return; // a row without words has no storage to copy from
    }
    if (count > block_.size() - used_) {
      Flush();
      if (count > block_.size()) {
        Append(data, count);
        return;
      }
    }
    std::memcpy(block_.data() + used_, data, count);
    used_ += count;
  }
  void Flush() {
    Append(block_.data(), used_);
    used_ = 0;
  }
  void Append(const void* data, std::size_t count) {
    if (count > size_ - bytes_.size()) {
      throw std::logic_error("Sprite file larger than its computed size");
    }
    const auto* first = static_cast<const std::byte*>(data);
    bytes_.insert(bytes_.end(), first, first + count);
  }

  // A few KiB: joining a full block costs little per byte.
  std::array<std::byte, 4000> block_;
  std::size_t used_ = 0;
  std::vector<std::byte> bytes_;
  std::size_t size_;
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
        out.Put32LE(row.offset, row.length);
        out.PutWordsLE(row.pixels);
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

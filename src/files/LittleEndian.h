#pragma once

// Numbers stored low byte first, as every binary file of the tool stores
// them (bitmaps, sprite files): loads from bytes, and a writer that appends
// stores to a sink in blocks.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tamblor {

// The number in bytes[0], bytes[1], … (low byte first). Reads exactly 2 or 4
// bytes; the span's size says how many.
[[nodiscard]] constexpr std::uint16_t LoadU16LE(std::span<const std::byte, 2> bytes) {
  return static_cast<std::uint16_t>(std::to_integer<std::uint16_t>(bytes[0]) |
                                    (std::to_integer<std::uint16_t>(bytes[1]) << 8U));
}
[[nodiscard]] constexpr std::uint32_t LoadU32LE(std::span<const std::byte, 4> bytes) {
  return std::to_integer<std::uint32_t>(bytes[0]) |
         (std::to_integer<std::uint32_t>(bytes[1]) << 8U) |
         (std::to_integer<std::uint32_t>(bytes[2]) << 16U) |
         (std::to_integer<std::uint32_t>(bytes[3]) << 24U);
}
// The same bits as a signed number (two's complement).
[[nodiscard]] constexpr std::int16_t LoadI16LE(std::span<const std::byte, 2> bytes) {
  return static_cast<std::int16_t>(LoadU16LE(bytes));
}
[[nodiscard]] constexpr std::int32_t LoadI32LE(std::span<const std::byte, 4> bytes) {
  return static_cast<std::int32_t>(LoadU32LE(bytes));
}

// The bytes of value, low byte first.
[[nodiscard]] constexpr std::array<std::byte, 2> BytesU16LE(std::uint16_t value) {
  return {static_cast<std::byte>(value & 0xFFU), static_cast<std::byte>(value >> 8U)};
}
[[nodiscard]] constexpr std::array<std::byte, 4> BytesU32LE(std::uint32_t value) {
  return {static_cast<std::byte>(value & 0xFFU), static_cast<std::byte>((value >> 8U) & 0xFFU),
          static_cast<std::byte>((value >> 16U) & 0xFFU), static_cast<std::byte>(value >> 24U)};
}

// Little-endian stores gathered in a block of BlockSize bytes that goes to
// out.Append(std::span<const std::byte>) each time it fills, and at Flush:
// each small store costs only a copy into the block. Every block but the last
// goes out full, a store that does not fit split across two. Holds out by
// reference; Flush before it goes, or what the block holds is lost.
template <typename Out, std::size_t BlockSize>
class LittleEndianWriter {
public:
  explicit LittleEndianWriter(Out& out) : out_(out) {}

  void Put8(std::uint8_t value) { Put(&value, 1); }
  void Put16(std::uint16_t value) { PutBytes(BytesU16LE(value)); }
  void Put32(std::uint32_t value) { PutBytes(BytesU32LE(value)); }
  void Put32(std::int32_t value) { Put32(static_cast<std::uint32_t>(value)); }
  // Two words in one store (a sprite row's head).
  void Put32(std::int32_t first, std::int32_t second) {
    if constexpr (std::endian::native == std::endian::little) {
      const std::array<std::int32_t, 2> words{first, second};
      Put(words.data(), sizeof(words));
    } else {
      Put32(first);
      Put32(second);
    }
  }
  // Each word low byte first: on a little-endian machine, as memory holds them.
  void Put16s(std::span<const std::uint16_t> words) {
    if constexpr (std::endian::native == std::endian::little) {
      Put(words.data(), words.size_bytes());
    } else {
      for (const std::uint16_t word : words) {
        Put16(word);
      }
    }
  }
  template <std::size_t N>
  void PutBytes(const std::array<std::byte, N>& bytes) {
    Put(bytes.data(), N);
  }
  template <std::size_t N>
  void PutBytes(const std::array<std::uint8_t, N>& bytes) {
    Put(bytes.data(), N);
  }
  void PutBytes(std::span<const std::byte> bytes) { Put(bytes.data(), bytes.size()); }

  // Hands what the block holds to out.
  void Flush() {
    out_.Append(std::span<const std::byte>(block_.data(), used_));
    used_ = 0;
  }

private:
  void Put(const void* data, std::size_t count) {
    if (count == 0) {
      return; // an empty list may have no storage to copy from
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

} // namespace tamblor

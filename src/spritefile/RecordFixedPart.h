#pragma once

// A record's fixed part as bytes and back, field by field from
// kRecordFields: the writer and the reader both go through here, so the two
// cannot place a field differently. Private to the sprite file module.

#include "files/LittleEndian.h"
#include "spritefile/SpriteFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tamblor::record_fixed_part {

using Bytes = std::array<std::byte, kRecordFixedSize>;

// Calls visit(field, member) for each field of the fixed part with the
// member of sprite that it holds; sprite may be const.
template <typename Record, typename Visit>
void ForEachField(Record& sprite, Visit&& visit) {
  visit(kReservedField, sprite.reserved);
  visit(kWidthField, sprite.width);
  visit(kHeightField, sprite.height);
  visit(kLeftField, sprite.left);
  visit(kTopField, sprite.top);
  visit(kRightField, sprite.right);
  visit(kBottomField, sprite.bottom);
  visit(kTagField, sprite.tag);
  visit(kDataSizeField, sprite.dataSize);
}

// Each field of the table is as wide as the member that holds it.
static_assert(kReservedField.size == sizeof(SpriteRecord::reserved));
static_assert(kWidthField.size == sizeof(SpriteRecord::width));
static_assert(kHeightField.size == sizeof(SpriteRecord::height));
static_assert(kLeftField.size == sizeof(SpriteRecord::left));
static_assert(kTopField.size == sizeof(SpriteRecord::top));
static_assert(kRightField.size == sizeof(SpriteRecord::right));
static_assert(kBottomField.size == sizeof(SpriteRecord::bottom));
static_assert(kTagField.size == sizeof(SpriteRecord::tag));
static_assert(kDataSizeField.size == sizeof(SpriteRecord::dataSize));

namespace detail {

inline std::span<std::byte> At(Bytes& bytes, const RecordField& field) {
  return std::span(bytes).subspan(static_cast<std::size_t>(field.offset),
                                  static_cast<std::size_t>(field.size));
}
inline std::span<const std::byte> At(std::span<const std::byte, kRecordFixedSize> bytes,
                                     const RecordField& field) {
  return bytes.subspan(static_cast<std::size_t>(field.offset),
                       static_cast<std::size_t>(field.size));
}

template <std::size_t N>
void Store(std::span<std::byte> to, const std::array<std::uint8_t, N>& value) {
  for (std::size_t i = 0; i < N; ++i) {
    to[i] = std::byte{value[i]};
  }
}
inline void Store(std::span<std::byte> to, std::uint8_t value) {
  to[0] = std::byte{value};
}
inline void Store(std::span<std::byte> to, std::int32_t value) {
  const auto bytes = BytesU32LE(static_cast<std::uint32_t>(value));
  std::copy(bytes.begin(), bytes.end(), to.begin());
}

template <std::size_t N>
void Load(std::span<const std::byte> from, std::array<std::uint8_t, N>& value) {
  for (std::size_t i = 0; i < N; ++i) {
    value[i] = std::to_integer<std::uint8_t>(from[i]);
  }
}
inline void Load(std::span<const std::byte> from, std::uint8_t& value) {
  value = std::to_integer<std::uint8_t>(from[0]);
}
inline void Load(std::span<const std::byte> from, std::int32_t& value) {
  value = LoadI32LE(from.first<4>());
}

} // namespace detail

// The fixed part of sprite as the file holds it.
inline Bytes Encode(const SpriteRecord& sprite) {
  Bytes bytes{};
  ForEachField(sprite, [&bytes](const RecordField& field, const auto& member) {
    detail::Store(detail::At(bytes, field), member);
  });
  return bytes;
}

// Sets sprite's fixed-part members from bytes.
inline void Decode(std::span<const std::byte, kRecordFixedSize> bytes, SpriteRecord& sprite) {
  ForEachField(sprite, [bytes](const RecordField& field, auto& member) {
    detail::Load(detail::At(bytes, field), member);
  });
}

} // namespace tamblor::record_fixed_part

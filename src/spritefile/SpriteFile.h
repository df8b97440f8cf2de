#pragma once

// The in-memory model of a sprite file ("Static.spr").

#include "spritefile/PixelWord.h"
#include "spritefile/SpriteFileLayout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tamblor {

// One pixel line, trimmed at both ends.
struct SpriteRow {
  std::int32_t offset = 0; // bytes from the sprite's left edge: 2 × pixels left out
  std::int32_t length = 0; // bytes of pixel words: 2 × pixels.size()
  std::vector<PixelWord> pixels;

  friend bool operator==(const SpriteRow&, const SpriteRow&) = default;
};

struct SpriteRecord {
  std::array<std::uint8_t, 16> reserved{};
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;  // exclusive
  std::int32_t bottom = 0; // exclusive
  std::uint8_t tag = kSpriteTag;
  std::int32_t dataSize = kTrailerSize; // bytes of rows + 10
  std::vector<SpriteRow> rows; // lines top to bottom − 1; written only when dataSize > 10
  std::array<std::uint8_t, 10> trailer{};

  friend bool operator==(const SpriteRecord&, const SpriteRecord&) = default;
};

struct SpriteFile {
  std::int32_t indexStart = 0;
  std::int32_t tableStart = kTableStart;
  std::int32_t dataStart = kDataStart;
  std::vector<std::int32_t> offsets; // record positions counted from dataStart
  std::vector<SpriteRecord> sprites;

  friend bool operator==(const SpriteFile&, const SpriteFile&) = default;
};

// Takes the records of a sprite file one at a time, in file order: the
// model, or the file written as they come. A record is lent for the call only.
class SpriteSink {
public:
  virtual ~SpriteSink() = default;
  virtual void Add(const SpriteRecord& sprite) = 0;

protected:
  SpriteSink() = default;
  SpriteSink(const SpriteSink&) = default;
  SpriteSink& operator=(const SpriteSink&) = default;
};

} // namespace tamblor

// EncodeCell against the rule written out plainly, pixel by pixel, on random
// cells of grids whose rows are packed or padded.

#include "sheet/CellEncoding.h"

#include "spritefile/SpriteSizes.h"
#include "support/PlainRowEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace tamblor {
namespace {

// The record by the plain rule: each line packed by PackLinePlain, trimmed
// word by word, the bounds taken over the kept rows.
SpriteRecord PlainCell(const CellView& image, const CellView* mask) {
  SpriteRecord sprite;
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = kCellSize;
  sprite.right = 0;
  std::array<SpriteRow, kCellSize> rows; // index 0 is the cell's top line
  for (std::int32_t g = 0; g < kCellSize; ++g) {
    std::vector<PixelWord> words(kCellSize);
    test::PackLinePlain(image.Line(g), mask != nullptr ? mask->Line(g) : std::span<const Rgb24>(),
                        image.KeyColour(), words);
    std::size_t first = 0;
    while (first < words.size() && words[first] == kTransparentWord) {
      ++first;
    }
    std::size_t end = words.size();
    while (end > first && words[end - 1] == kTransparentWord) {
      --end;
    }
    SpriteRow& row = rows[static_cast<std::size_t>(kCellSize - 1 - g)];
    row.offset = static_cast<std::int32_t>(2 * first);
    row.length = static_cast<std::int32_t>(2 * (end - first));
    row.pixels.assign(words.begin() + static_cast<std::ptrdiff_t>(first),
                      words.begin() + static_cast<std::ptrdiff_t>(end));
    if (first < end) {
      sprite.left = std::min(sprite.left, static_cast<std::int32_t>(first));
      sprite.right = std::max(sprite.right, static_cast<std::int32_t>(end));
    }
  }
  std::int32_t top = 0;
  while (top < kCellSize && rows[static_cast<std::size_t>(top)].length == 0) {
    ++top;
  }
  std::int32_t bottom = kCellSize;
  while (bottom > top && rows[static_cast<std::size_t>(bottom - 1)].length == 0) {
    --bottom;
  }
  sprite.top = top;
  sprite.bottom = bottom;
  sprite.rows.assign(rows.begin() + top, rows.begin() + bottom);
  sprite.dataSize = top < bottom ? RowDataSize(sprite.rows) : kTrailerSize;
  return sprite;
}

// A grid of 64 + 3 lines and width columns, rows rowBytes apart: a
// background that is the key, shapes of random colours, near magenta and
// key pixels; the mask black with random marks of channels 0 to 8 or more.
struct RandomCell {
  PixelGrid image;
  PixelGrid mask;
};

RandomCell MakeCell(std::mt19937& random, std::int32_t width, std::int32_t rowBytes) {
  const auto pick = [&](std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
  };
  const auto byte = [&] { return static_cast<std::uint8_t>(pick(256)); };
  RandomCell cell{PixelGrid(kCellSize + 3, width, rowBytes),
                  PixelGrid(kCellSize + 3, width, rowBytes)};
  const Rgb24 key = pick(2) == 0 ? Rgb24{.blue = 255, .green = 0, .red = 255}
                                 : Rgb24{.blue = byte(), .green = byte(), .red = byte()};
  const std::uint32_t density = pick(4); // 0: empty but for the mask
  for (std::int32_t row = 0; row < kCellSize + 3; ++row) {
    for (std::int32_t x = 0; x < width; ++x) {
      Rgb24 pixel = key;
      if (density != 0 && pick(4) < density) {
        switch (pick(4)) {
        case 0:
          pixel = {.blue = 250, .green = 3, .red = 252}; // near magenta
          break;
        case 1:
          pixel = {
              .blue = key.blue, .green = static_cast<std::uint8_t>(key.green ^ 8U), .red = key.red};
          break;
        default:
          pixel = {.blue = byte(), .green = byte(), .red = byte()};
        }
      }
      cell.image.At(row, x) = pixel;
      const std::uint8_t m = pick(8) == 0 ? static_cast<std::uint8_t>(pick(10)) : 0;
      cell.mask.At(row, x) = {.blue = 0, .green = m, .red = static_cast<std::uint8_t>(m / 2)};
    }
  }
  return cell;
}

TEST(CellEncodingTest, MatchesThePlainRuleOnRandomCells) {
  std::mt19937 random(4711);
  struct Layout {
    std::int32_t width;
    std::int32_t rowBytes;
    std::int32_t left;
  };
  // Packed rows, rows with pad bytes, and a cell that ends at the grid's
  // last byte (left + 64 = width, last line the last row).
  const Layout layouts[] = {{64, 192, 0}, {67, 204, 3}, {70, 212, 6}};
  // One record for every cell as well, whatever it held before: rows of
  // earlier cells must neither stay nor leak into the next.
  SpriteRecord reused;
  for (const Layout& layout : layouts) {
    for (int round = 0; round < 60; ++round) {
      const RandomCell cell = MakeCell(random, layout.width, layout.rowBytes);
      const CellView image(cell.image, 3, layout.left);
      const CellView mask(cell.mask, 3, layout.left);
      EXPECT_EQ(EncodeCell(image, &mask), PlainCell(image, &mask))
          << "width " << layout.width << ", round " << round;
      EXPECT_EQ(EncodeCell(image, nullptr), PlainCell(image, nullptr))
          << "width " << layout.width << ", round " << round << ", no mask";
      EncodeCell(image, &mask, reused);
      EXPECT_EQ(reused, PlainCell(image, &mask))
          << "width " << layout.width << ", round " << round << ", reused record";
      reused.height = 768; // as a hidden health bar leaves it
      reused.trailer[0] = 1;
    }
  }
}

} // namespace
} // namespace tamblor

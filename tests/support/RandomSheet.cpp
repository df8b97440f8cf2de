#include "support/RandomSheet.h"

#include <random>

namespace tamblor::test {

namespace {

Rgb24 RandomColour(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  return {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
          static_cast<std::uint8_t>(byte(random))};
}

} // namespace

RandomSheet MakeRandomSheet(std::uint32_t seed, bool withMask) {
  std::mt19937 random(seed);
  RandomSheet result;
  if (withMask) {
    result.mask.emplace(586, 586, kBlack);
  }
  std::uniform_int_distribution<int> coordinate(0, 63);
  std::uniform_int_distribution<int> choice(0, 9);
  for (int cell = 0; cell < kSpriteCount; ++cell) {
    const Rgb24 key = choice(random) < 5 ? kWhite : RandomColour(random);
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        result.sheet.Cell(cell, x, y) = key;
      }
    }
    const int pixels = choice(random) < 2 ? 0 : std::uniform_int_distribution<int>(1, 300)(random);
    const Rgb24 palette[] = {kBlack, kPureRed, RandomColour(random),
                             key,    kMagenta, {.blue = 250, .green = 5, .red = 252}};
    for (int p = 0; p < pixels; ++p) {
      const std::int32_t x = coordinate(random);
      const std::int32_t y = coordinate(random);
      if (x == 0 && y == 0) {
        continue; // the key colour's own pixel
      }
      result.sheet.Cell(cell, x, y) =
          palette[std::uniform_int_distribution<std::size_t>(0, 5)(random)];
    }
    if (withMask) {
      const int marks = choice(random) < 6 ? 0 : std::uniform_int_distribution<int>(1, 20)(random);
      for (int m = 0; m < marks; ++m) {
        const std::int32_t x = 1 + 65 * (cell % 9) + coordinate(random);
        const std::int32_t y = 1 + 65 * (cell / 9) + coordinate(random);
        result.mask->At(x, y) =
            choice(random) < 5 ? kWhite : Rgb24{.blue = 8, .green = 0, .red = 0};
      }
    }
    result.options.hideHealthBar[static_cast<std::size_t>(cell)] = choice(random) < 2;
  }
  result.options.iconHeight =
      kIconHeights[std::uniform_int_distribution<std::size_t>(0, kIconHeights.size() - 1)(random)];
  return result;
}

Picture CellPicture(const Picture& sheet, int index) {
  Picture cell(64, 64);
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      cell.At(x, y) = sheet.At(1 + 65 * (index % 9) + x, 1 + 65 * (index / 9) + y);
    }
  }
  return cell;
}

void SetCellPicture(Picture& sheet, int index, const Picture& cell) {
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      sheet.At(1 + 65 * (index % 9) + x, 1 + 65 * (index / 9) + y) = cell.At(x, y);
    }
  }
}

} // namespace tamblor::test

#include "support/RandomSheet.h"

#include <random>

namespace tamblor::test {

namespace {

// A number from low to high, drawn in one fixed way so that a seed gives the
// same sheet with every standard library (the fingerprints of known output
// depend on it): std::uniform_int_distribution's way is the library's own,
// and libc++ draws other numbers than libstdc++. This is libstdc++'s way for
// a 32-bit generator (Lemire's multiply and reject), so the sheets stay
// those that the fingerprints were recorded from.
template <typename Number>
Number Draw(std::mt19937& random, Number low, Number high) {
  const auto range = static_cast<std::uint32_t>(high - low) + 1U;
  std::uint64_t product = std::uint64_t{random()} * range;
  if (static_cast<std::uint32_t>(product) < range) {
    const std::uint32_t threshold = (0U - range) % range; // 2^32 mod range
    while (static_cast<std::uint32_t>(product) < threshold) {
      product = std::uint64_t{random()} * range;
    }
  }
  return static_cast<Number>(low + static_cast<Number>(product >> 32U));
}

Rgb24 RandomColour(std::mt19937& random) {
  const auto byte = [&] { return static_cast<std::uint8_t>(Draw(random, 0, 255)); };
  return {byte(), byte(), byte()};
}

} // namespace

RandomSheet MakeRandomSheet(std::uint32_t seed, bool withMask) {
  std::mt19937 random(seed);
  RandomSheet result;
  if (withMask) {
    result.mask.emplace(586, 586, kBlack);
  }
  const auto coordinate = [&] { return Draw(random, 0, 63); };
  const auto choice = [&] { return Draw(random, 0, 9); };
  for (int cell = 0; cell < kSpriteCount; ++cell) {
    const Rgb24 key = choice() < 5 ? kWhite : RandomColour(random);
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        result.sheet.Cell(cell, x, y) = key;
      }
    }
    const int pixels = choice() < 2 ? 0 : Draw(random, 1, 300);
    const Rgb24 palette[] = {kBlack, kPureRed, RandomColour(random),
                             key,    kMagenta, {.blue = 250, .green = 5, .red = 252}};
    for (int p = 0; p < pixels; ++p) {
      const std::int32_t x = coordinate();
      const std::int32_t y = coordinate();
      if (x == 0 && y == 0) {
        continue; // the key colour's own pixel
      }
      result.sheet.Cell(cell, x, y) = palette[Draw<std::size_t>(random, 0, 5)];
    }
    if (withMask) {
      const int marks = choice() < 6 ? 0 : Draw(random, 1, 20);
      for (int m = 0; m < marks; ++m) {
        const std::int32_t x = 1 + 65 * (cell % 9) + coordinate();
        const std::int32_t y = 1 + 65 * (cell / 9) + coordinate();
        result.mask->At(x, y) = choice() < 5 ? kWhite : Rgb24{.blue = 8, .green = 0, .red = 0};
      }
    }
    result.options.hideHealthBar[static_cast<std::size_t>(cell)] = choice() < 2;
  }
  result.options.iconHeight = kIconHeights[Draw<std::size_t>(random, 0, kIconHeights.size() - 1)];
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

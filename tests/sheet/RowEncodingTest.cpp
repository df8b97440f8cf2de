#include "sheet/RowEncoding.h"
#include "support/BitmapWriter.h"
#include "support/PlainRowEncoding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::kNearMagenta;

// ---------------------------------------------------------------------------
// EncodeRow
//
// Lines are written one character per pixel.
// Image: T magenta (the replacement colour), n near-magenta, K black, W white, R pure red.
// Mask:  . black, d dim (all bytes 7), M white, b/g/r one byte of 8 (blue/green/red).

Rgb24 ImagePixel(char c) {
  switch (c) {
  case 'T':
    return kMagenta;
  case 'n':
    return kNearMagenta;
  case 'K':
    return {.blue = 0, .green = 0, .red = 0};
  case 'W':
    return {.blue = 255, .green = 255, .red = 255};
  case 'R':
    return {.blue = 0, .green = 0, .red = 255};
  default:
    throw std::invalid_argument(std::string("image pixel ") + c);
  }
}

Rgb24 MaskPixel(char c) {
  switch (c) {
  case '.':
    return {.blue = 0, .green = 0, .red = 0};
  case 'd':
    return {.blue = 7, .green = 7, .red = 7};
  case 'M':
    return {.blue = 255, .green = 255, .red = 255};
  case 'b':
    return {.blue = 8, .green = 0, .red = 0};
  case 'g':
    return {.blue = 0, .green = 8, .red = 0};
  case 'r':
    return {.blue = 0, .green = 0, .red = 8};
  default:
    throw std::invalid_argument(std::string("mask pixel ") + c);
  }
}

std::vector<Rgb24> Line(const std::string& text, Rgb24 (*pixel)(char)) {
  std::vector<Rgb24> line;
  for (const char c : text) {
    line.push_back(pixel(c));
  }
  return line;
}

struct EncodeCase {
  const char* name;
  std::string image;
  std::string mask; // empty: all black, as long as the image line
  std::int32_t offset;
  std::int32_t length;
  std::vector<PixelWord> pixels;
};

void PrintTo(const EncodeCase& c, std::ostream* out) {
  *out << c.name << " (image " << c.image << ", mask " << (c.mask.empty() ? "black" : c.mask)
       << ")";
}

class EncodeRowTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeRowTest, TrimsTransparentEndsAndKeepsTheSpan) {
  const EncodeCase& c = GetParam();
  const std::string maskText = c.mask.empty() ? std::string(c.image.size(), '.') : c.mask;
  ASSERT_EQ(maskText.size(), c.image.size());
  const std::vector<Rgb24> image = Line(c.image, ImagePixel);
  const std::vector<Rgb24> mask = Line(maskText, MaskPixel);

  // Into a new row, and into one that held a longer row before: every field
  // is overwritten. A black mask line flags nothing, as no mask does.
  SpriteRow fresh;
  EncodeRow(image, mask, std::nullopt, fresh);
  SpriteRow reused{.offset = 99, .length = 140, .pixels = std::vector<PixelWord>(70, 0x1234)};
  EncodeRow(image, mask, std::nullopt, reused);
  for (const SpriteRow* row : {&fresh, &reused}) {
    EXPECT_EQ(row->offset, c.offset);
    EXPECT_EQ(row->length, c.length);
    EXPECT_EQ(row->pixels, c.pixels);
  }
  if (c.mask.empty()) {
    SpriteRow unmasked;
    EncodeRow(image, {}, std::nullopt, unmasked);
    EXPECT_EQ(unmasked, fresh);
  }
}

// The row of a cell whose black pixel at column 20 has a mask that is white
// at columns 20 and 30: the masked background at 30 ends the span.
EncodeCase MaskedCellRow() {
  std::string image(64, 'T');
  image[20] = 'K';
  std::string mask(64, '.');
  mask[20] = 'M';
  mask[30] = 'M';
  std::vector<PixelWord> pixels{0x8000};
  pixels.insert(pixels.end(), 9, kTransparentWord);
  pixels.push_back(0xFC1F);
  return {"MaskedCellRow", image, mask, 40, 22, pixels};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EncodeRowTest,
    ::testing::Values(
        EncodeCase{"OpaqueThroughout", "KWR", "", 0, 6, {0x0000, 0x7FFF, 0x7C00}},
        EncodeCase{"TrimmedAtBothEnds", "TTKTRTT", "", 4, 6, {0x0000, 0x7C1F, 0x7C00}},
        EncodeCase{"TrimmedAtStartOnly", "TTTWK", "", 6, 4, {0x7FFF, 0x0000}},
        EncodeCase{"TrimmedAtEndOnly", "KWTTT", "", 0, 4, {0x0000, 0x7FFF}},
        EncodeCase{"TransparentRunInsideTheSpanIsKept",
                   "KTTTTK",
                   "",
                   0,
                   12,
                   {0x0000, 0x7C1F, 0x7C1F, 0x7C1F, 0x7C1F, 0x0000}},
        EncodeCase{"NearMagentaIsTrimmed", "nnKnn", "", 4, 2, {0x0000}},
        EncodeCase{"NearMagentaInsideTheSpanBecomesTheTransparentWord",
                   "KnK",
                   "",
                   0,
                   6,
                   {0x0000, 0x7C1F, 0x0000}},
        EncodeCase{"WhollyNearMagenta", "nnnnn", "", 10, 0, {}},
        EncodeCase{"WhollyTransparentCellLine", std::string(64, 'T'), "", 128, 0, {}},
        // Lines longer than a cell's are encoded the same way.
        EncodeCase{"LongerLineKeepsItsLastPixel", std::string(64, 'T') + "K", "", 128, 2, {0x0000}},
        EncodeCase{"LongerLineWhollyTransparent", std::string(100, 'T'), "", 200, 0, {}},
        EncodeCase{"SingleTransparentPixel", "T", "", 2, 0, {}},
        EncodeCase{"SingleOpaquePixel", "K", "", 0, 2, {0x0000}},
        EncodeCase{"SingleMaskedMagentaPixel", "T", "M", 0, 2, {0xFC1F}},
        EncodeCase{
            "MaskKeepsMagentaAtTheEnd", "TKTTT", "....M", 2, 8, {0x0000, 0x7C1F, 0x7C1F, 0xFC1F}},
        EncodeCase{"MaskKeepsMagentaAtTheStart", "TTKT", "M...", 0, 6, {0xFC1F, 0x7C1F, 0x0000}},
        EncodeCase{"MaskFlagsOpaquePixels", "WKR", "M.M", 0, 6, {0xFFFF, 0x0000, 0xFC00}},
        EncodeCase{"DimMaskCountsAsBlack", "TKWT", "dddd", 2, 4, {0x0000, 0x7FFF}},
        EncodeCase{"OneMaskByteOfEightMarks",
                   "TTTTT",
                   "b.g.r",
                   0,
                   10,
                   {0xFC1F, 0x7C1F, 0xFC1F, 0x7C1F, 0xFC1F}},
        EncodeCase{"MaskMarksAWhollyTransparentLine", "TTTT", "..M.", 4, 2, {0xFC1F}},
        MaskedCellRow()),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With a key, every pixel of exactly that colour is magenta before packing:
// trimmed at the ends, the transparent word inside, kept under a mask.
TEST(EncodeRowKeyTest, KeyColourBecomesMagentaBeforeTrimming) {
  const Rgb24 key{.blue = 255, .green = 255, .red = 255}; // W
  struct KeyCase {
    const char* image;
    const char* mask;
    SpriteRow row;
  };
  const KeyCase cases[] = {
      {"WWKWRWW", ".......", {.offset = 4, .length = 6, .pixels = {0x0000, 0x7C1F, 0x7C00}}},
      {"WWWW", "....", {.offset = 8, .length = 0, .pixels = {}}},
      {"WKT", "M..", {.offset = 0, .length = 4, .pixels = {0xFC1F, 0x0000}}},
      // Magenta itself stays transparent, near magenta too: only the key moves.
      {"TKnW", "....", {.offset = 2, .length = 2, .pixels = {0x0000}}},
  };
  for (const KeyCase& c : cases) {
    SpriteRow row;
    EncodeRow(Line(c.image, ImagePixel), Line(c.mask, MaskPixel), key, row);
    EXPECT_EQ(row, c.row) << c.image << " under " << c.mask;
  }
}

// ---------------------------------------------------------------------------
// PackLine against PackLinePlain
//
// The fast PackLine works on blocks of 16 pixels and leaves the rest to the
// plain rule; every length from 1 to 100 crosses the block edges differently.

// A line's pixels drawn from a small set around the cases that matter: the
// key, magenta, near magenta, black, white and random colours.
class LineMaker {
public:
  explicit LineMaker(std::uint32_t seed) : random_(seed) {}

  Rgb24 ImagePixel(Rgb24 key) {
    switch (Pick(6)) {
    case 0:
      return key;
    case 1:
      return kMagenta;
    case 2:
      return kNearMagenta;
    case 3:
      return {.blue = 0, .green = 0, .red = 0};
    case 4: // the key with one channel off by one
      return {.blue = key.blue, .green = static_cast<std::uint8_t>(key.green ^ 1U), .red = key.red};
    default:
      return RandomColour();
    }
  }
  // Channels of 0 to 8 mostly, so that "7 or below" and "8" both come up.
  Rgb24 MaskPixel() {
    if (Pick(4) == 0) {
      return RandomColour();
    }
    return {.blue = Small(), .green = Small(), .red = Small()};
  }
  Rgb24 RandomColour() { return {.blue = Byte(), .green = Byte(), .red = Byte()}; }
  std::uint32_t Pick(std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
  }

private:
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(256)); }
  std::uint8_t Small() { return static_cast<std::uint8_t>(Pick(9)); }
  std::mt19937 random_;
};

struct PackedPair {
  std::vector<PixelWord> fast;
  std::vector<PixelWord> plain;
};

PackedPair PackBoth(const std::vector<Rgb24>& image, const std::vector<Rgb24>& mask,
                    std::optional<Rgb24> key) {
  PackedPair packed{std::vector<PixelWord>(image.size(), 0xDEAD),
                    std::vector<PixelWord>(image.size(), 0xBEEF)};
  PackLine(image, mask, key, packed.fast);
  test::PackLinePlain(image, mask, key, packed.plain);
  return packed;
}

TEST(PackLineTest, MatchesThePlainRuleOnRandomLinesOfEveryLength) {
  LineMaker maker(20240611);
  for (std::size_t n = 1; n <= 100; ++n) {
    for (int round = 0; round < 8; ++round) {
      const Rgb24 key = maker.Pick(2) == 0 ? kMagenta : maker.RandomColour();
      std::vector<Rgb24> image(n);
      std::vector<Rgb24> mask(n);
      for (std::size_t j = 0; j < n; ++j) {
        image[j] = maker.ImagePixel(key);
        mask[j] = maker.MaskPixel();
      }
      for (const bool keyed : {false, true}) {
        for (const bool masked : {false, true}) {
          const std::optional<Rgb24> lineKey = keyed ? std::optional(key) : std::nullopt;
          const PackedPair packed = PackBoth(image, masked ? mask : std::vector<Rgb24>(), lineKey);
          ASSERT_EQ(packed.fast, packed.plain)
              << "length " << n << ", round " << round << (keyed ? ", keyed" : "")
              << (masked ? ", masked" : "");
        }
      }
    }
  }
}

// Whole lines of one kind, a cell's width and longer.
TEST(PackLineTest, MatchesThePlainRuleOnUniformLines) {
  const Rgb24 key{.blue = 12, .green = 200, .red = 77};
  struct Uniform {
    const char* name;
    Rgb24 image;
    Rgb24 mask;
  };
  const Uniform cases[] = {
      {"every pixel the key", key, {.blue = 0, .green = 0, .red = 0}},
      {"every pixel the key, masked", key, {.blue = 0, .green = 0, .red = 8}},
      {"magenta, no key", kMagenta, {.blue = 7, .green = 7, .red = 7}},
      {"near magenta", kNearMagenta, {.blue = 8, .green = 0, .red = 0}},
      {"white under a white mask",
       {.blue = 255, .green = 255, .red = 255},
       {.blue = 255, .green = 255, .red = 255}},
      {"black", {.blue = 0, .green = 0, .red = 0}, {.blue = 0, .green = 8, .red = 0}},
  };
  for (const Uniform& c : cases) {
    for (const std::size_t n : {std::size_t{16}, std::size_t{64}, std::size_t{67}}) {
      const std::vector<Rgb24> image(n, c.image);
      const std::vector<Rgb24> mask(n, c.mask);
      const PackedPair packed = PackBoth(image, mask, key);
      ASSERT_EQ(packed.fast, packed.plain) << c.name << ", length " << n;
      if (c.image == key) {
        EXPECT_EQ(packed.fast[0] & 0x7FFFU, kTransparentWord) << c.name;
      }
    }
  }
}

// Every mask channel value from 0 to 8 in each of the three channels.
TEST(PackLineTest, FlagsExactlyTheMaskPixelsWithAChannelOfEightOrMore) {
  std::vector<Rgb24> mask;
  for (std::uint8_t v = 0; v <= 8; ++v) {
    mask.push_back({.blue = v, .green = 0, .red = 0});
    mask.push_back({.blue = 0, .green = v, .red = 0});
    mask.push_back({.blue = 0, .green = 0, .red = v});
  }
  mask.resize(32, {.blue = 255, .green = 255, .red = 255});
  const std::vector<Rgb24> image(mask.size(), kMagenta);
  const PackedPair packed = PackBoth(image, mask, std::nullopt);
  ASSERT_EQ(packed.fast, packed.plain);
  for (std::size_t j = 0; j < mask.size(); ++j) {
    EXPECT_EQ(HasMaskFlag(packed.fast[j]), IsMarked(mask[j])) << "position " << j;
  }
}

// ---------------------------------------------------------------------------
// FindKept

KeptSpan PlainKept(const std::vector<PixelWord>& words) {
  std::size_t first = 0;
  while (first < words.size() && words[first] == kTransparentWord) {
    ++first;
  }
  std::size_t end = words.size();
  while (end > first && words[end - 1] == kTransparentWord) {
    --end;
  }
  return {first, end};
}

TEST(FindKeptTest, FindsTheSameEndsAsAPlainSearch) {
  LineMaker maker(7);
  for (std::size_t n = 0; n <= 80; ++n) {
    for (int round = 0; round < 40; ++round) {
      // Mostly transparent, with a few kept words anywhere (or none).
      std::vector<PixelWord> words(n, kTransparentWord);
      const std::uint32_t kept = maker.Pick(4);
      for (std::uint32_t k = 0; k < kept && n != 0; ++k) {
        words[maker.Pick(static_cast<std::uint32_t>(n))] = maker.Pick(2) == 0 ? 0xFC1F : 0x0000;
      }
      const KeptSpan fast = FindKept(words);
      const KeptSpan plain = PlainKept(words);
      ASSERT_EQ(fast.first, plain.first) << "length " << n << ", round " << round;
      ASSERT_EQ(fast.end, plain.end) << "length " << n << ", round " << round;
    }
  }
}

TEST(SetKeptRowTest, CopiesTheKeptWordsAndSetsOffsetAndLength) {
  const std::vector<PixelWord> words{kTransparentWord, 0x0001, kTransparentWord, 0x0002,
                                     kTransparentWord};
  SpriteRow row;
  SetKeptRow(row, words, FindKept(words));
  EXPECT_EQ(row.offset, 2);
  EXPECT_EQ(row.length, 6);
  EXPECT_EQ(row.pixels, (std::vector<PixelWord>{0x0001, kTransparentWord, 0x0002}));
  EXPECT_EQ(row.pixels.capacity(), row.pixels.size());
}

TEST(SetKeptRowTest, ReusesTheStorageTheRowHas) {
  const std::vector<PixelWord> words{0x0001, 0x0002, kTransparentWord};
  SpriteRow row{.offset = 7, .length = 128, .pixels = std::vector<PixelWord>(64, 0x1234)};
  const PixelWord* storage = row.pixels.data();
  SetKeptRow(row, words, FindKept(words));
  EXPECT_EQ(row, (SpriteRow{.offset = 0, .length = 4, .pixels = {0x0001, 0x0002}}));
  EXPECT_EQ(row.pixels.data(), storage);
}

} // namespace
} // namespace tamblor

#include "sheet/RowEncoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblor {

namespace {

// PackLine's lengths, checked where assertions are on.
void CheckLines([[maybe_unused]] std::span<const Rgb24> imageLine,
                [[maybe_unused]] std::span<const Rgb24> maskLine,
                [[maybe_unused]] std::span<PixelWord> words) {
  assert(words.size() == imageLine.size());
  assert(maskLine.empty() || maskLine.size() == imageLine.size());
}

// Positions from..n − 1 of PackLine, one pixel at a time by the rule.
void PackPlain(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
               std::optional<Rgb24> key, std::span<PixelWord> words, std::size_t from) {
  for (std::size_t j = from; j < imageLine.size(); ++j) {
    const Rgb24 pixel = key && imageLine[j] == *key ? kMagenta : imageLine[j];
    const PixelWord flag = maskLine.empty() ? PixelWord{0} : MaskFlag(PackRgb555(maskLine[j]));
    words[j] = static_cast<PixelWord>(PackRgb555(pixel) | flag);
  }
}

#if defined(__SSE2__)

// 16 pixels as three planes of 16 bytes each: blue, green, red.
struct Planes {
  __m128i blue;
  __m128i green;
  __m128i red;
};

// One perfect shuffle of the 48 bytes in a, b, c: the first 24 interleaved
// with the last 24, so byte j moves to 2j mod 47. The high halves come from
// pshufd, which leaves its source whole.
inline void Interleave(__m128i& a, __m128i& b, __m128i& c) {
  constexpr int kHighHalf = 0xEE;
  const __m128i aHigh = _mm_shuffle_epi32(a, kHighHalf);
  const __m128i bHigh = _mm_shuffle_epi32(b, kHighHalf);
  const __m128i cHigh = _mm_shuffle_epi32(c, kHighHalf);
  a = _mm_unpacklo_epi8(a, bHigh);
  b = _mm_unpacklo_epi8(b, cHigh);
  c = _mm_unpacklo_epi8(aHigh, c);
  std::swap(b, c);
}

// Loads the 48 bytes of 16 pixels and separates their channels: four
// shuffles move byte 3i + c to 16 (3i + c) mod 47 = i + 16c, since 48 mod 47 = 1.
inline Planes LoadPlanes(const Rgb24* pixels) {
  const auto* bytes = static_cast<const __m128i*>(static_cast<const void*>(pixels));
  __m128i a = _mm_loadu_si128(bytes);
  __m128i b = _mm_loadu_si128(bytes + 1);
  __m128i c = _mm_loadu_si128(bytes + 2);
  Interleave(a, b, c);
  Interleave(a, b, c);
  Interleave(a, b, c);
  Interleave(a, b, c);
  return {a, b, c};
}

// The word's two bytes from the channel planes, bits as PackRgb555 puts them:
// high byte 0RRRRRGG, low byte GGGBBBBB. The 16-bit shifts carry bits across
// bytes; the masks drop them.
void PackPlanes(const Planes& p, __m128i& high, __m128i& low) {
  high = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p.red, 1), _mm_set1_epi8(0x7C)),
                      _mm_and_si128(_mm_srli_epi16(p.green, 6), _mm_set1_epi8(0x03)));
  low = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p.green, 2), _mm_set1_epi8(-0x20)),
                     _mm_and_si128(_mm_srli_epi16(p.blue, 3), _mm_set1_epi8(0x1F)));
}

// Added with saturation, it sets a byte's top bit exactly when the byte is
// kMaskThreshold or more.
constexpr std::uint8_t kMaskAddend = 0x80U - kMaskThreshold;

// Whether adding kMaskAddend with saturation sets a byte's top bit exactly
// when MaskFlag(PackRgb555(…)) flags a pixel with that byte in one channel:
// the OR of a pixel's channels then tells whether any channel flags it.
constexpr bool SaturationFlagsAsMaskFlag() {
  for (unsigned v = 0; v < 256; ++v) {
    const bool saturated = (std::min(v + kMaskAddend, 255U) & 0x80U) != 0;
    const auto byte = static_cast<std::uint8_t>(v);
    if (saturated != IsMarked({.blue = byte, .green = 0, .red = 0}) ||
        saturated != IsMarked({.blue = 0, .green = byte, .red = 0}) ||
        saturated != IsMarked({.blue = 0, .green = 0, .red = byte})) {
      return false;
    }
  }
  return true;
}
static_assert(SaturationFlagsAsMaskFlag());

// 0x80 in each byte whose mask pixel has a channel of kMaskThreshold or
// more: adding kMaskAddend with saturation sets the top bit exactly then.
inline __m128i MaskFlagBytes(const Rgb24* mask) {
  const Planes m = LoadPlanes(mask);
  const __m128i any = _mm_or_si128(_mm_or_si128(m.blue, m.green), m.red);
  return _mm_and_si128(_mm_adds_epu8(any, _mm_set1_epi8(static_cast<char>(kMaskAddend))),
                       _mm_set1_epi8(-0x80));
}

// Key pixels become magenta in the planes: blue and red all ones, green zero.
void ReplaceKey(Planes& p, Rgb24 key) {
  const __m128i isKey = _mm_and_si128(
      _mm_and_si128(_mm_cmpeq_epi8(p.blue, _mm_set1_epi8(static_cast<char>(key.blue))),
                    _mm_cmpeq_epi8(p.green, _mm_set1_epi8(static_cast<char>(key.green)))),
      _mm_cmpeq_epi8(p.red, _mm_set1_epi8(static_cast<char>(key.red))));
  p.blue = _mm_or_si128(p.blue, isKey);
  p.red = _mm_or_si128(p.red, isKey);
  p.green = _mm_andnot_si128(isKey, p.green);
}

// PackLine for whole blocks of 16 pixels, the rest left to PackPlain. Every
// load covers 48 bytes of the block's own pixels.
template <bool kKeyed, bool kMasked>
std::size_t PackBlocks(const Rgb24* image, const Rgb24* mask, Rgb24 key, PixelWord* words,
                       std::size_t n) {
  constexpr std::size_t kBlock = 16;
  std::size_t j = 0;
  for (; j + kBlock <= n; j += kBlock) {
    Planes planes = LoadPlanes(image + j);
    if constexpr (kKeyed) {
      ReplaceKey(planes, key);
    }
    __m128i high;
    __m128i low;
    PackPlanes(planes, high, low);
    if constexpr (kMasked) {
      high = _mm_or_si128(high, MaskFlagBytes(mask + j));
    }
    void* out = words + j;
    _mm_storeu_si128(static_cast<__m128i*>(out), _mm_unpacklo_epi8(low, high));
    _mm_storeu_si128(static_cast<__m128i*>(out) + 1, _mm_unpackhi_epi8(low, high));
  }
  return j;
}

#endif

} // namespace

void PackLine(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
              std::optional<Rgb24> key, std::span<PixelWord> words) {
  CheckLines(imageLine, maskLine, words);
  std::size_t done = 0;
#if defined(__SSE2__)
  const Rgb24* image = imageLine.data();
  const Rgb24* mask = maskLine.data();
  const std::size_t n = imageLine.size();
  const Rgb24 keyColour = key.value_or(kMagenta);
  if (key && !maskLine.empty()) {
    done = PackBlocks<true, true>(image, mask, keyColour, words.data(), n);
  } else if (key) {
    done = PackBlocks<true, false>(image, mask, keyColour, words.data(), n);
  } else if (!maskLine.empty()) {
    done = PackBlocks<false, true>(image, mask, keyColour, words.data(), n);
  } else {
    done = PackBlocks<false, false>(image, mask, keyColour, words.data(), n);
  }
#endif
  if (done < imageLine.size()) {
    PackPlain(imageLine, maskLine, key, words, done);
  }
}

KeptSpan FindKept(std::span<const PixelWord> words) {
  const std::size_t n = words.size();
  // Most lines of a busy picture keep both ends: no search then.
  if (n != 0 && words.front() != kTransparentWord && words.back() != kTransparentWord) {
    return {0, n};
  }
  std::size_t first = 0;
#if defined(__SSE2__)
  // Eight words at a time: a bit pair per word, set where it is transparent.
  const __m128i transparent = _mm_set1_epi16(static_cast<std::int16_t>(kTransparentWord));
  const auto transparentBits = [&](std::size_t at) {
    const void* eight = words.data() + at;
    const __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(eight));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, transparent)));
  };
  constexpr unsigned kAllTransparent = 0xFFFF;
  for (; first + 8 <= n; first += 8) {
    const unsigned bits = transparentBits(first);
    if (bits != kAllTransparent) {
      first += static_cast<std::size_t>(std::countr_one(bits)) / 2;
      break;
    }
  }
#endif
  while (first < n && words[first] == kTransparentWord) {
    ++first;
  }
  std::size_t end = n;
  if (first == n) {
    return {n, n};
  }
#if defined(__SSE2__)
  // The words past the last whole block from the end first, then blocks.
  while (end % 8 != 0 && words[end - 1] == kTransparentWord) {
    --end;
  }
  if (end % 8 == 0) {
    for (; end >= first + 8; end -= 8) {
      const unsigned bits = transparentBits(end - 8);
      if (bits != kAllTransparent) {
        end -= static_cast<std::size_t>(std::countl_one(bits << 16U)) / 2;
        return {first, end};
      }
    }
  }
#endif
  while (words[end - 1] == kTransparentWord) {
    --end;
  }
  return {first, end};
}

void EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
               std::optional<Rgb24> key, SpriteRow& row) {
  assert(!imageLine.empty());
  constexpr std::size_t kInlineWords = 64; // a cell's line
  std::array<PixelWord, kInlineWords> inlineWords;
  std::vector<PixelWord> heapWords;
  std::span<PixelWord> words;
  if (imageLine.size() <= kInlineWords) {
    words = std::span(inlineWords).first(imageLine.size());
  } else {
    heapWords.resize(imageLine.size());
    words = heapWords;
  }
  PackLine(imageLine, maskLine, key, words);
  SetKeptRow(row, words, FindKept(words));
}

} // namespace tamblor

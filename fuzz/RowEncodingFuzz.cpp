// The fast line packing and trimming against their plain versions: any
// difference is a finding.
//
// Input: 1 byte of flags (bit 0 keyed, bit 1 masked), 3 bytes of key, then
// pixels of 3 bytes, image and mask alternating.

#include "sheet/RowEncoding.h"
#include "support/PlainRowEncoding.h"

#include <cstdlib>
#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tamblor::PixelWord;
  using tamblor::Rgb24;
  constexpr std::size_t kHeaderSize = 4;
  if (size < kHeaderSize + 6) {
    return 0;
  }
  const bool keyed = (data[0] & 1U) != 0;
  const bool masked = (data[0] & 2U) != 0;
  const std::optional<Rgb24> key =
      keyed ? std::optional(Rgb24{.blue = data[1], .green = data[2], .red = data[3]})
            : std::nullopt;
  const std::size_t n = (size - kHeaderSize) / 6;
  // Exactly n pixels each, so that a read past either line's end shows
  // under AddressSanitizer.
  std::vector<Rgb24> image(n);
  std::vector<Rgb24> mask(masked ? n : 0);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint8_t* p = data + kHeaderSize + 6 * j;
    image[j] = {.blue = p[0], .green = p[1], .red = p[2]};
    if (masked) {
      mask[j] = {.blue = p[3], .green = p[4], .red = p[5]};
    }
  }
  std::vector<PixelWord> fast(n);
  std::vector<PixelWord> plain(n);
  tamblor::PackLine(image, mask, key, fast);
  tamblor::test::PackLinePlain(image, mask, key, plain);
  if (fast != plain) {
    std::abort();
  }
  const tamblor::KeptSpan kept = tamblor::FindKept(fast);
  std::size_t first = 0;
  while (first < n && plain[first] == tamblor::kTransparentWord) {
    ++first;
  }
  std::size_t end = n;
  while (end > first && plain[end - 1] == tamblor::kTransparentWord) {
    --end;
  }
  if (kept.first != first || kept.end != end) {
    std::abort();
  }
  return 0;
}

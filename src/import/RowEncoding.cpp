#include "import/RowEncoding.h"

#include <cassert>
#include <cstddef>

namespace tamblor {

SpriteRow EncodeRow(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine) {
  assert(!imageLine.empty() && imageLine.size() == maskLine.size());
  const std::size_t n = imageLine.size();
  const auto transparent = [&](std::size_t j) {
    return PackRgb555(imageLine[j]) == kTransparentWord && PackRgb555(maskLine[j]) == 0;
  };

  std::size_t first = 0;
  while (first < n && transparent(first)) {
    ++first;
  }
  std::size_t end = n;
  if (first < n) {
    while (transparent(end - 1)) {
      --end;
    }
  } else {
    end = first;
  }

  SpriteRow row;
  row.offset = static_cast<std::int32_t>(2 * first);
  row.length = static_cast<std::int32_t>(2 * (end - first));
  row.pixels.reserve(end - first);
  for (std::size_t j = first; j < end; ++j) {
    row.pixels.push_back(static_cast<PixelWord>(PackRgb555(imageLine[j]) |
                                                MaskFlag(PackRgb555(maskLine[j]))));
  }
  return row;
}

} // namespace tamblor

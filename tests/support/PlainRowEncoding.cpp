/*
 * Packs a line of pixels into words with PackRgb555: a pixel equal to key becomes kMagenta, and
 * MaskFlag of the packed mask pixel is ORed in. An empty mask line adds no flag, and words must
 * hold the whole line.
 */
#include "support/PlainRowEncoding.h"

#include <cstddef>

namespace tamblor::test {

void PackLinePlain(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
                   std::optional<Rgb24> key, std::span<PixelWord> words) {
  for (std::size_t j = 0; j < imageLine.size(); ++j) {
    const Rgb24 pixel = key && imageLine[j] == *key ? kMagenta : imageLine[j];
    const PixelWord flag = maskLine.empty() ? PixelWord{0} : MaskFlag(PackRgb555(maskLine[j]));
    words[j] = static_cast<PixelWord>(PackRgb555(pixel) | flag);
  }
}

} // namespace tamblor::test

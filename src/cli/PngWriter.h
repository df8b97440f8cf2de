#pragma once

#include "sheet/SpritePreview.h"

#include <cstddef>
#include <vector>

namespace tamblor {

// The bytes of an 8-bit RGB PNG file of image with every pixel drawn
// scale × scale times (1 to kMaxPreviewScale), the same bytes as encoding
// the enlarged picture whole. The enlarged picture is never held: each row
// of image is widened once and written scale times, so besides image and
// the PNG bytes this takes about one widened row. Throws
// std::invalid_argument for a scale outside 1 to kMaxPreviewScale; raises
// ErrorInfo 7 (program title as source, libpng's text) when libpng cannot
// encode it.
std::vector<std::byte> EncodePng(const RgbImage& image, int scale = 1);

} // namespace tamblor

#pragma once

#include "spritefile/SpritePreview.h"

#include <cstddef>
#include <vector>

namespace tamblor {

// The bytes of an 8-bit RGB PNG file of image. Raises ErrorInfo 7 (program
// title as source, libpng's text) when libpng cannot encode it.
std::vector<std::byte> EncodePng(const RgbImage& image);

} // namespace tamblor

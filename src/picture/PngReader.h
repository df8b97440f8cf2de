#pragma once

#include "bitmap/RgbaPicture.h"

#include <cstddef>
#include <span>

namespace tamblor {

// Decodes the whole PNG file held in bytes with libpng: grey, grey with
// alpha, palette (with or without a tRNS chunk), RGB and RGBA, at every
// bit depth, interlaced or not. Colours are the stored values: no gamma and
// no colour management; 16-bit channels give their high byte, 1-, 2- and
// 4-bit grey is scaled to 0–255. Raises RaiseUnreadablePicture (program
// title as source) with libpng's reason for a file it refuses (cut short,
// a bad checksum, not a PNG), and for a size beyond CheckPictureSize
// before allocating the picture; raises as Png() when libpng cannot be
// loaded.
[[nodiscard]] RgbaPicture DecodePng(std::span<const std::byte> bytes);

} // namespace tamblor

#pragma once

// The line packing one pixel at a time, as plainly as the rule reads: the
// reference the fast PackLine is checked against by the tests and the fuzzer.

#include "spritefile/PixelWord.h"

#include <optional>
#include <span>

namespace tamblor::test {

// What PackLine makes of the lines, into words (imageLine's size): word j is
// PackRgb555 of imageLine[j] (kMagenta when it is key) with
// MaskFlag(PackRgb555(maskLine[j])); maskLine empty flags nothing.
void PackLinePlain(std::span<const Rgb24> imageLine, std::span<const Rgb24> maskLine,
                   std::optional<Rgb24> key, std::span<PixelWord> words);

} // namespace tamblor::test

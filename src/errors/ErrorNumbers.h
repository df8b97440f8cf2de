#pragma once

// The numbers of the tool's own failures. Every other number a failure
// carries is the platform's (see files/FileSystem.h, platform_errors).

#include <cstdint>

namespace tamblor::errors {

inline constexpr std::int32_t kInvalidBitmap = 513;     // "Invalid bitmap file"
inline constexpr std::int32_t kNotTrueColor = 514;      // "Not a true color bitmap"
inline constexpr std::int32_t kInvalidSpriteFile = 515; // "Invalid sprite file"
inline constexpr std::int32_t kMaskSizeMismatch = 516;  // "Image and mask dimensions don't match"
inline constexpr std::int32_t kNotUnitsBitmap = 517;    // sheet or mask too small
inline constexpr std::int32_t kNotBmpName = 518;        // path does not end in ".bmp"
inline constexpr std::int32_t kNotUnitPicture = 519;    // a unit picture not 64 × 64
inline constexpr std::int32_t kHiddenHeightsDisagree = 520; // replace: hidden units at two heights
inline constexpr std::int32_t kUnreadablePicture = 521;     // to-bmp: a picture it cannot decode

} // namespace tamblor::errors

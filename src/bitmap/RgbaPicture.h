#pragma once

// A decoded picture of any format: 8-bit red, green, blue and alpha per
// pixel, as the file stored them (no colour management, no gamma).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblor {

// The most pixels a picture to be converted may have: 8192 × 8192, a
// quarter of a gigabyte as RGBA. Checked before anything of that size is
// allocated.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;

// The description that every refusal of a picture's content starts with.
inline constexpr const char* kUnreadablePictureText = "Cannot read the picture: ";

struct RgbaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Rows from the top, each width × 4 bytes: red, green, blue, alpha
  // (255 opaque).
  std::vector<std::uint8_t> rgba;

  // The four bytes of the pixel x from the left, y from the top.
  [[nodiscard]] std::uint8_t* At(std::int32_t x, std::int32_t y) {
    return rgba.data() + Offset(x, y);
  }
  [[nodiscard]] const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return rgba.data() + Offset(x, y);
  }

private:
  [[nodiscard]] std::size_t Offset(std::int32_t x, std::int32_t y) const {
    return 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x));
  }
};

// Raises ErrorInfo 521 (program title as source) with kUnreadablePictureText
// and reason as description.
[[noreturn]] void RaiseUnreadablePicture(const std::string& reason);

// Raises RaiseUnreadablePicture for a width or height outside 1 to
// kMaxBitmapDimension, or more than kMaxPicturePixels pixels in all.
void CheckPictureSize(std::int64_t width, std::int64_t height);

// A picture of width × height pixels, all bytes 0, once CheckPictureSize
// has passed (it raises before anything is allocated).
RgbaPicture AllocatePicture(std::int64_t width, std::int64_t height);

} // namespace tamblor

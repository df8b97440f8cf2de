#pragma once

// One pixel of a 24-bit bitmap, as the file stores it.

#include <cstdint>

namespace tamblor {

// Blue, green, red: the file's order.
// Trivial, so that a grid can be allocated without writing it first: the
// reader fills every pixel. Rgb24{} is black.
struct Rgb24 {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;

  friend bool operator==(const Rgb24&, const Rgb24&) = default;
};
static_assert(sizeof(Rgb24) == 3, "pixel rows are copied straight from the file");

} // namespace tamblor

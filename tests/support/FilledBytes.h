#pragma once

// File contents that only need a size and something to tell them apart.

#include <cstddef>
#include <vector>

namespace tamblor::test {

// Returns count bytes, each value.
inline std::vector<std::byte> Bytes(std::size_t count, int value) {
  return std::vector<std::byte>(count, static_cast<std::byte>(value));
}

} // namespace tamblor::test

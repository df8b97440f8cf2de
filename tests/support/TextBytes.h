#pragma once

// Fixtures that are text, or start as text: a file that holds words, a
// signature spelled out with escapes.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tamblor::test {

// Returns the bytes of text, one a character, NULs included.
inline std::vector<std::byte> FromText(std::string_view text) {
  std::vector<std::byte> bytes;
  bytes.reserve(text.size());
  for (const char c : text) {
    bytes.push_back(static_cast<std::byte>(c));
  }
  return bytes;
}

} // namespace tamblor::test

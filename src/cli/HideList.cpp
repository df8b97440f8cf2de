/*
 * Turns a comma-separated hide list into one flag per sprite, reading each item as an index or a
 * low-high range whose indices ParseDecimal checks against kSpriteCount - 1.
 */
#include "cli/HideList.h"

#include "cli/DecimalNumber.h"

namespace tamblor {

namespace {

std::optional<int> ParseIndex(std::string_view text) {
  return ParseDecimal(text, kSpriteCount - 1);
}

} // namespace

std::optional<std::array<bool, kSpriteCount>> ParseHideList(std::string_view text) {
  std::array<bool, kSpriteCount> flags{};
  if (text.empty()) {
    return flags;
  }
  // For "0,9,40-44" the items are "0", "9" and "40-44"; the last sets flags 40 through 44, while
  // "44-40" is refused.
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = ParseIndex(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseIndex(item.substr(dash + 1));
    if (!first || !last || *last < *first) {
      return std::nullopt;
    }
    for (int i = *first; i <= *last; ++i) {
      flags[i] = true;
    }
    if (comma == std::string_view::npos) {
      return flags;
    }
    text.remove_prefix(comma + 1);
  }
}

} // namespace tamblor

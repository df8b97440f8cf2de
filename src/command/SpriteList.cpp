/*
 * Reads and writes unit lists such as "0,9,40-44" as one flag per sprite index. SpriteListText's
 * output with "," is read back by ParseSpriteList, and SpriteListUsageError words the refusal of
 * text the parser rejects.
 */
#include "command/SpriteList.h"

#include "command/DecimalNumber.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace tamblor {

namespace {

std::optional<int> ParseIndex(std::string_view text) {
  // ParseDecimal's upper bound keeps every index below kSpriteCount, so it is safe to use as an
  // index into the flags.
  return ParseDecimal(text, kSpriteCount - 1);
}

} // namespace

std::optional<SpriteFlags> ParseSpriteList(std::string_view text) {
  SpriteFlags flags{};
  if (text.empty()) {
    return flags;
  }
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = ParseIndex(item.substr(0, dash));
    // Without a dash the item is one index, so first equals last and the range loop sets one flag.
    const auto last = dash == std::string_view::npos ? first : ParseIndex(item.substr(dash + 1));
    // A backward range such as "9-4" fails the whole list, as does any item that fails to parse.
    if (!first || !last || *last < *first) {
      return std::nullopt;
    }
    for (int i = *first; i <= *last; ++i) {
      flags[static_cast<std::size_t>(i)] = true;
    }
    if (comma == std::string_view::npos) {
      return flags;
    }
    // A trailing comma leaves an empty item, which is parsed on the next pass.
    text.remove_prefix(comma + 1);
    // "1, 2" as written in prose; an item itself holds no space.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  }
}

// Strings are built by appending to one string: GCC 12 for MinGW-w64 sees a
// false overlap (-Wrestrict) in operator+ on temporary strings.
std::string SpriteListUsageError(std::string_view text) {
  return "expected unit numbers 0 to " + std::to_string(kSpriteCount - 1) +
         " in decimal digits, with ranges, e.g. 0,9,40-44, got " + ShownArgument(text);
}

std::string SpriteListText(const SpriteFlags& flags, std::string_view separator) {
  std::string text;
  for (std::size_t first = 0; first < flags.size(); ++first) {
    if (!flags[first]) {
      continue;
    }
    std::size_t last = first;
    while (last + 1 < flags.size() && flags[last + 1]) {
      ++last;
    }
    if (!text.empty()) {
      text += separator;
    }
    text += std::to_string(first);
    if (last > first) {
      text += '-';
      text += std::to_string(last);
    }
    // Jumping to the run's end means the loop's increment resumes just past it. Flags 40 to 44
    // give "40-44", while a lone 9 gives "9".
    first = last;
  }
  return text;
}

} // namespace tamblor

/*
 * Parses strictly decimal numbers against an upper bound, and builds the texts of usage errors
 * about them.
 */
#include "command/DecimalNumber.h"

#include <algorithm>
#include <string>

namespace tamblor {

std::optional<int> ParseDecimal(std::string_view text, int max) {
  if (text.empty()) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    const int digit = c - '0';
    // value * 10 + digit > max, checked without computing it.
    if (digit > max || value > (max - digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

std::optional<int> ParseDecimalIn(std::string_view text, int low, int high) {
  // Using high as the bound refuses oversized digit strings while they are read; low can only be
  // checked once the value is known.
  const std::optional<int> value = ParseDecimal(text, high);
  if (!value || *value < low) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseDecimalOf(std::string_view text, std::span<const int> members) {
  if (members.empty()) {
    return std::nullopt;
  }
  // The largest member serves as the bound, then the value must also match a member exactly; for
  // example, with {512, 640}, "600" is refused.
  const std::optional<int> value =
      ParseDecimal(text, *std::max_element(members.begin(), members.end()));
  if (!value || std::find(members.begin(), members.end(), *value) == members.end()) {
    return std::nullopt;
  }
  return value;
}

std::string ShownArgument(std::string_view text) {
  // Bytes at or below a space and DEL count as hidden; bytes from 0x80 up are shown as they are.
  const bool hidden = text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
                        return static_cast<unsigned char>(c) <= ' ' || c == '\x7F';
                      });
  std::string shown;
  shown.reserve(text.size() + 2);
  // Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in
  // operator+ on a temporary string.
  if (hidden) {
    shown += '"';
  }
  shown.append(text);
  if (hidden) {
    shown += '"';
  }
  return shown;
}

std::string MembersText(std::span<const int> members) {
  std::string list;
  for (const int member : members) {
    // For {512, 640}, the result is "one of 512, 640"; with no members, it is just "one of ".
    list += (list.empty() ? "" : ", ") + std::to_string(member);
  }
  return "one of " + list;
}

std::string DecimalUsageError(std::string_view expected, std::string_view text) {
  return "expected " + std::string(expected) + " in decimal digits, got " + ShownArgument(text);
}

} // namespace tamblor

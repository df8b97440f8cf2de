#pragma once

// The numbers of tamblor-cli's command line: decimal digits only, so that
// "010" is ten and "0x10", "+5", " 5", "1e2" or "" are no number at all.
// Free of any command-line library, for every front end that reads numbers.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamblor {

// The value of text when it is one or more of the digits 0 to 9 (leading
// zeros change nothing) and at most max; nothing otherwise. Digits whose
// value passes max are refused however many there are, so nothing
// overflows. max must not be negative.
std::optional<int> ParseDecimal(std::string_view text, int max);

// The value of text when it is decimal digits naming a number from low to
// high; nothing otherwise. 0 <= low <= high.
std::optional<int> ParseDecimalIn(std::string_view text, int low, int high);

// The value of text when it is decimal digits naming one of members (none
// negative); nothing otherwise.
std::optional<int> ParseDecimalOf(std::string_view text, std::span<const int> members);

// How a usage error shows the text given: as it is, or in double quotes
// when it is empty or holds a blank or control character, which would not
// show otherwise.
std::string ShownArgument(std::string_view text);

// What a number option takes, for its usage error: "one of 512, 640, 768"
// for members.
std::string MembersText(std::span<const int> members);

// The usage error of a value that is not what an option takes, after the
// option's name: "expected EXPECTED in decimal digits, got TEXT" (TEXT as
// ShownArgument shows it).
std::string DecimalUsageError(std::string_view expected, std::string_view text);

} // namespace tamblor

#include "cli/RebuildLine.h"

#include "command/SpriteList.h"

#include <cstddef>

namespace tamblor {

// Strings here are built by appending to one string: GCC 12 for MinGW-w64
// sees a false overlap (-Wrestrict) in operator+ on temporary strings.

std::string PosixShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

// cmd.exe takes everything between double quotes literally but %NAME%, which
// it expands when NAME is defined; ^ & | < > ( ) and ! (without delayed
// expansion) stay as they are. Closing the quotes before a % and opening
// them after it ("%") leaves a name that starts with a quote, which no
// variable has, so the % stays; the program's parser joins the pieces, as
// nothing separates them. PowerShell expands $ and ` in double quotes and
// cmd passes single quotes on, so a path with $ or ` has no form both take;
// the line is cmd's, the command prompt that Tamblor's Windows instructions use.
std::string WindowsShellQuoted(std::string_view text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0; // just written, before the next character
  // A run of backslashes before a quote must be doubled, or the parser
  // reads the last as escaping the quote.
  const auto closeQuote = [&] {
    quoted.append(backslashes, '\\');
    quoted += '"';
  };
  for (const char c : text) {
    if (c == '%') {
      closeQuote();
      quoted += "%\"";
    } else {
      quoted += c;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  closeQuote();
  return quoted;
}

std::string ShellQuoted(std::string_view text) {
#ifdef _WIN32
  return WindowsShellQuoted(text);
#else
  return PosixShellQuoted(text);
#endif
}

std::string ConvertCommandFor(const std::string& unitsPath, const GenerationOptions& options) {
  std::string command = "tamblor-cli convert";
  const std::string hidden = SpriteListText(options.hideHealthBar);
  if (!hidden.empty() && options.iconHeight != kDefaultIconHeight) {
    command += " --height ";
    command += std::to_string(options.iconHeight);
  }
  if (!hidden.empty()) {
    command += " --hide ";
    command += hidden;
  }
  // A path that starts with '-' is no option after "--".
  command += unitsPath.starts_with('-') ? " -- " : " ";
  command += ShellQuoted(unitsPath);
  return command;
}

} // namespace tamblor

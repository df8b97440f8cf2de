/*
 * Checks that a picture's name ends in the bitmap extension in any letter case, and raises 518
 * with the path when it does not.
 */
#include "command/BmpName.h"

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "errors/ProgramTitle.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace tamblor {

bool EndsWithAnyCase(std::string_view text, std::string_view ending) {
  // The size test comes first so that the subtraction from end stays inside text. Casting to
  // unsigned char keeps tolower defined for bytes above 127; for example, "UNITS.BMP" matches
  // ".bmp".
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(),
                    text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

void CheckBmpName(const std::string& unitsPath) {
  if (!EndsWithAnyCase(unitsPath, kBmpExtension)) {
    std::string text = kProgramTitle;
    text += " only accepts bitmaps with the ";
    text += kBmpExtension;
    text += " file extension.";
    throw ErrorInfo(errors::kNotBmpName, unitsPath, text);
  }
}

} // namespace tamblor

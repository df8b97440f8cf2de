#pragma once

// Windows only: <windows.h> as the project includes it (lean, without the
// min and max macros), and the conversions between the program's UTF-8 and
// the UTF-16 of the Win32 calls.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace tamblor {

// text as UTF-16; a sequence that is not UTF-8 becomes U+FFFD.
std::wstring Utf16(std::string_view text);
// text as UTF-8.
std::string Utf8(std::wstring_view text);
// Whether text is valid UTF-8, so that Utf16 keeps every character.
bool IsValidUtf8(std::string_view text);

} // namespace tamblor

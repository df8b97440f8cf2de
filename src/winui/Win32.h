#pragma once

// <windows.h> as the window's files include it: lean, without min and max,
// its texts UTF-16.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first
#include <commdlg.h>

#include <string>

namespace tamblor {

// UTF-8, the program's text, to UTF-16, the window's, and back.
std::wstring Utf16(const std::string& text);
std::string Utf8(const std::wstring& text);

} // namespace tamblor

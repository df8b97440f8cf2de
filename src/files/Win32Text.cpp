/*
 * Converts text between UTF-8 and UTF-16 with the Windows code-page calls. Each conversion first
 * asks for the output length and then fills a string of exactly that size.
 */
#include "files/Win32Api.h"

namespace tamblor {

namespace {

// A null buffer with size 0 makes the call return only the number of UTF-16 units needed; 0 means
// failure.
int Utf16Length(std::string_view text, DWORD flags) {
  return ::MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), nullptr,
                               0);
}

} // namespace

std::wstring Utf16(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = Utf16Length(text, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
  return narrow;
}

// With MB_ERR_INVALID_CHARS the length call returns 0 on any invalid byte sequence. Empty text is
// accepted first because its length of 0 would otherwise read as invalid.
bool IsValidUtf8(std::string_view text) {
  return text.empty() || Utf16Length(text, MB_ERR_INVALID_CHARS) > 0;
}

} // namespace tamblor

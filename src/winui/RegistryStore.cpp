/*
 * Reads and writes the window's remembered choices as REG_SZ values under one HKEY_CURRENT_USER
 * key, converting between the UTF-8 of the choices and the registry's UTF-16. A missing key or
 * value, or any failing call, reads as nothing, and a write that cannot open or create the key
 * returns without a word.
 */
#include "winui/RegistryStore.h"

#include "winui/Win32.h"

#include <cwchar>
#include <utility>

namespace tamblor {

RegistryStore::RegistryStore(std::wstring subKey) : subKey_(std::move(subKey)) {}

std::optional<std::string> RegistryStore::Read(const std::string& key) const {
  const std::wstring name = Utf16(key);
  // The value may change between the two calls: asked again while it grows.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD size = 0; // bytes, with the ending zero
    if (::RegGetValueW(HKEY_CURRENT_USER, subKey_.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                       nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    // One character more than the reported size gives spare room: a 10-byte value gets 6
    // characters, so 12 bytes are offered.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, subKey_.c_str(), name.c_str(),
                                          RRF_RT_REG_SZ, nullptr, text.data(), &size);
    if (status == ERROR_SUCCESS) {
      text.resize(std::wcslen(text.c_str())); // up to the ending zero
      return Utf8(text);
    }
    if (status != ERROR_MORE_DATA) {
      return std::nullopt;
    }
  }
  // A value that grows between the two calls three times running reads as nothing.
  return std::nullopt;
}

void RegistryStore::Write(const std::string& key, const std::string& text) {
  HKEY opened = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring value = Utf16(text);
  ::RegSetValueExW(opened, Utf16(key).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(opened);
}

} // namespace tamblor

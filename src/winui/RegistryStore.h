#pragma once

// The window's remembered choices in the registry.

#include "choices/WindowChoices.h"

#include <optional>
#include <string>

namespace tamblor {

// The key, under HKEY_CURRENT_USER, of the program's remembered choices.
inline constexpr const wchar_t* kRegistryKey = L"Software\\Tamblor";

// A ChoiceStore on string values (REG_SZ, UTF-16) of one key under
// HKEY_CURRENT_USER, the key made when first written to.
class RegistryStore : public ChoiceStore {
public:
  // The values under HKEY_CURRENT_USER\subKey.
  explicit RegistryStore(std::wstring subKey = kRegistryKey);

  [[nodiscard]] std::optional<std::string> Read(const std::string& key) const override;
  void Write(const std::string& key, const std::string& text) override;

private:
  std::wstring subKey_;
};

} // namespace tamblor

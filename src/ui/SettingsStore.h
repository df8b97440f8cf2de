#pragma once

// The window's remembered choices in QSettings.

#include "choices/WindowChoices.h"

#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace tamblor {

// The organisation and application name under which QSettings keeps the
// window's choices: "Tamblor", "Tamblor".
inline constexpr const char* kSettingsName = "Tamblor";

// A ChoiceStore on a QSettings.
class SettingsStore : public ChoiceStore {
public:
  // The user's settings of the program (kSettingsName).
  SettingsStore();
  // The given settings, which it owns (a file of its own in tests).
  explicit SettingsStore(std::unique_ptr<QSettings> settings);
  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  [[nodiscard]] std::optional<std::string> Read(const std::string& key) const override;
  // Written to the disk at once (QSettings::sync), so that nothing depends
  // on how the program ends.
  void Write(const std::string& key, const std::string& text) override;

private:
  std::unique_ptr<QSettings> settings_;
};

} // namespace tamblor

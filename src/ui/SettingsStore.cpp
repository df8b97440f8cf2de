/*
 * Keeps each remembered choice as a string under its key in a QSettings it owns, by default the
 * user's settings under kSettingsName as both organisation and application.
 */
#include "ui/SettingsStore.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace tamblor {

SettingsStore::SettingsStore()
    : SettingsStore(std::make_unique<QSettings>(QString::fromUtf8(kSettingsName),
                                                QString::fromUtf8(kSettingsName))) {}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {}

SettingsStore::~SettingsStore() = default;

std::optional<std::string> SettingsStore::Read(const std::string& key) const {
  const QVariant value = settings_->value(QString::fromStdString(key));
  // Only a key never written gives nothing: an empty string once written is read back as an empty
  // string.
  if (!value.isValid()) {
    return std::nullopt;
  }
  return value.toString().toStdString();
}

void SettingsStore::Write(const std::string& key, const std::string& text) {
  settings_->setValue(QString::fromStdString(key), QString::fromStdString(text));
  settings_->sync();
}

} // namespace tamblor

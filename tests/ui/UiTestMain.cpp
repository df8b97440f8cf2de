// The window tests need a QApplication; without a display they draw
// offscreen. Set QT_QPA_PLATFORM to watch them on a screen instead.

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Settings that a test reaches by mistake land in a folder of the run's
  // own, never in the user's.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settingsFolder;
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, settingsFolder.path());
  }
  return RUN_ALL_TESTS();
}

#pragma once

// The window's controls as the tests reach them: by their object names, as
// the window keeps them to itself.

#include "ui/frmMain.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamblor::test {

// Controls that the window owns; valid while it lives.
struct WindowControls {
  QLineEdit* txtUnits = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdExit = nullptr;
  QGroupBox* fraShield = nullptr;
  std::array<QCheckBox*, kSpriteCount> chkShield{}; // chkShield_0 to chkShield_80
  QLabel* lblHeight = nullptr;
  QComboBox* cboHeight = nullptr;
};

// Every control of window, each found by its name and type. Throws
// std::logic_error naming the first that window lacks (which fails the test).
WindowControls FindControls(const frmMain& window);

} // namespace tamblor::test

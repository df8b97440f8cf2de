/*
 * Looks up each control of the main window by its object name and type and gathers them in one
 * struct, throwing on the first one it cannot find.
 */
#include "WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tamblor::test {
namespace {

// findChild matches both type and name, so a control that has the right name but the wrong class
// also counts as missing.
template <typename Control>
Control* Find(const frmMain& window, const QString& name) {
  auto* control = window.findChild<Control*>(name);
  if (control == nullptr) {
    // The message names the class and the object name, for example "the window has no QPushButton
    // named cmdOK".
    throw std::logic_error("the window has no " +
                           std::string(Control::staticMetaObject.className()) + " named " +
                           name.toStdString());
  }
  return control;
}

} // namespace

WindowControls FindControls(const frmMain& window) {
  WindowControls controls;
  controls.txtUnits = Find<QLineEdit>(window, QStringLiteral("txtUnits"));
  controls.cmdBrowse = Find<QPushButton>(window, QStringLiteral("cmdBrowse"));
  controls.cmdOK = Find<QPushButton>(window, QStringLiteral("cmdOK"));
  controls.cmdExit = Find<QPushButton>(window, QStringLiteral("cmdExit"));
  controls.fraShield = Find<QGroupBox>(window, QStringLiteral("fraShield"));
  // The check boxes are named by index: for i = 7, arg gives "chkShield_7", and the loop runs up
  // to kSpriteCount - 1.
  for (std::size_t i = 0; i < controls.chkShield.size(); ++i) {
    controls.chkShield[i] = Find<QCheckBox>(window, QStringLiteral("chkShield_%1").arg(i));
  }
  controls.lblHeight = Find<QLabel>(window, QStringLiteral("lblHeight"));
  controls.cboHeight = Find<QComboBox>(window, QStringLiteral("cboHeight"));
  return controls;
}

} // namespace tamblor::test

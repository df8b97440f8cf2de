#pragma once

// The main window: the units path, Browse, OK and Exit, the 9 × 9 grid of
// health-bar boxes and the unit icon height. OK runs the shared generation
// command; the window only reads its options and locks its controls. A file
// dropped anywhere on the window fills the path box.

#include "sheet/GenerateSpriteFile.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamblor {

class frmMain : public QWidget {
  Q_OBJECT

public:
  // The window with QMessageBox boxes and a QFileDialog.
  frmMain();
  // The window with the given boxes and dialog, which it owns.
  frmMain(std::unique_ptr<MessageBoxes> messageBoxes, std::unique_ptr<OpenDialog> openDialog);
  ~frmMain() override;

  // Shows the window in the centre of its screen.
  void ShowCentred();

  // The cmdOK handler: runs the convert command on the path as typed and
  // the options below, with the four controls locked while it runs.
  void RunGeneration();
  // The options as the window shows them: the height from the selected
  // item's text, flag i from check box i.
  [[nodiscard]] GenerationOptions ReadOptions() const;

protected:
  // Escape presses cmdExit; Enter presses the push button that has the focus.
  void keyPressEvent(QKeyEvent* event) override;
  // One local file, not a folder, dragged over the window or dropped on it
  // (the path box included) is taken as a copy, or a link, never a move; its
  // path replaces the path box's text. Anything else, or anything while the
  // command runs, is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  class CommandDialogsAdapter;

  void CreateControls();
  void SetTabOrder();
  void Browse();
  void SetCommandControlsEnabled(bool enabled);
  // Accepts event and returns the dropped file's path when the window takes
  // it; ignores event otherwise.
  std::optional<QString> AnswerDrag(QDropEvent* event) const;

  // The controls, owned by the window through Qt's parent links; each has
  // its member's name as its object name (chkShield_0 to chkShield_80).
  QLineEdit* txtUnits = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdExit = nullptr;
  QGroupBox* fraShield = nullptr;
  std::array<QCheckBox*, kSpriteCount> chkShield{};
  QLabel* lblHeight = nullptr;
  QComboBox* cboHeight = nullptr;

  std::unique_ptr<MessageBoxes> messageBoxes_;
  std::unique_ptr<OpenDialog> openDialog_;
  QString lastChosenFile_; // what the Open dialog returned last; offered when it opens again
  QPointer<QWidget> focusBeforeRun_; // where the focus returns when the command ends
  bool commandRunning_ = false;      // the controls are locked; drops are refused
};

} // namespace tamblor

#pragma once

// The main window: the units path, Browse, OK and Exit, the 9 × 9 grid of
// health-bar boxes and the unit icon height. OK runs the shared generation
// command on a thread of its own (CommandThread), so the window keeps
// repainting while the command waits or works; the window only reads its
// options, locks its controls and shows the command's boxes. A file
// dropped anywhere on the window fills the path box. The path, the ticks and
// the height are remembered from one run of the program to the next.

#include "choices/WindowChoices.h"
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
class QCloseEvent;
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

class CommandThread;

class frmMain : public QWidget {
  Q_OBJECT

public:
  // The window with QMessageBox boxes, a QFileDialog and the user's
  // settings (SettingsStore).
  frmMain();
  // The window with the given boxes, dialog and store of choices, which it
  // owns. It shows the choices the store holds (LoadChoices), and keeps them
  // there after each successful OK and when it closes.
  frmMain(std::unique_ptr<MessageBoxes> messageBoxes, std::unique_ptr<OpenDialog> openDialog,
          std::unique_ptr<ChoiceStore> choices);
  ~frmMain() override;

  // Shows the window in the centre of its screen.
  void ShowCentred();

  // The cmdOK handler: starts the convert command on the path as typed and
  // the options below, with the four controls locked and a busy cursor
  // while it runs, and returns at once. Does nothing while a command runs.
  void RunGeneration();
  // From OK until the command has ended and its outcome is handled.
  [[nodiscard]] bool CommandRunning() const;

  // The options as the window shows them: the height from the selected
  // item's text, flag i from check box i.
  [[nodiscard]] GenerationOptions ReadOptions() const;
  // The path as typed (UTF-8) and the options: what the window remembers.
  [[nodiscard]] WindowChoices ReadChoices() const;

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
  // Closing, by Exit, Escape or the close box, keeps the choices. While a
  // command runs the window stays until it has ended, and then closes: a
  // commit is never cut off.
  void closeEvent(QCloseEvent* event) override;

private:
  class CommandDialogsAdapter;

  void CreateControls();
  void SetTabOrder();
  void ShowChoices(const WindowChoices& choices);
  void Browse();
  void SetCommandControlsEnabled(bool enabled);
  // Makes the command's waiting call, if any; once it has ended, ends its run.
  void ServeCommand();
  void EndCommand(CommandOutcome outcome);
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
  std::unique_ptr<ChoiceStore> choices_;
  QString lastChosenFile_; // what the Open dialog returned last; offered when the box is empty
  QPointer<QWidget> focusBeforeRun_; // where the focus returns when the command ends
  bool closeWhenEnded_ = false;      // closed while the command ran
  WindowChoices commandChoices_;     // what the running command was started with
  std::unique_ptr<CommandDialogsAdapter> commandDialogs_; // the running command's
  // Last: goes first, waiting for a running command while the rest still lives.
  std::unique_ptr<CommandThread> command_;
};

} // namespace tamblor

#pragma once

// The window's modal message boxes: the convert command's backup question
// and its information and warning boxes. Behind an interface so that tests
// answer them without a real box.

#include "command/CommandDialogs.h"

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace tamblor {

class MessageBoxes {
public:
  virtual ~MessageBoxes() = default;

  // Shows the backup question over owner and returns the answer.
  virtual BackupAnswer AskBackup(QWidget* owner, const QString& text) = 0;
  // Shows an information or warning box with one OK button over owner.
  virtual void ShowMessage(QWidget* owner, MessageIcon icon, const QString& text) = 0;
  // Shows the error box over owner: a warning with one OK button, its text
  // first and the hint (empty: none) under it.
  virtual void ShowError(QWidget* owner, const QString& text, const QString& hint) = 0;
};

// The boxes as QMessageBox, titled with the program title, modal over owner.
class QtMessageBoxes : public MessageBoxes {
public:
  BackupAnswer AskBackup(QWidget* owner, const QString& text) override;
  void ShowMessage(QWidget* owner, MessageIcon icon, const QString& text) override;
  void ShowError(QWidget* owner, const QString& text, const QString& hint) override;
};

// The unshown boxes that QtMessageBoxes runs: the question with Yes, No and
// Cancel and Yes the default; the message with OK alone. The caller owns them.
std::unique_ptr<QMessageBox> MakeBackupQuestionBox(QWidget* owner, const QString& text);
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, MessageIcon icon, const QString& text);
// The warning box with the hint as its informative text, shown as plain
// text as the box's text is.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* owner, const QString& text, const QString& hint);

} // namespace tamblor

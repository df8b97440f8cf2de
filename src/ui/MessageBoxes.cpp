#include "ui/MessageBoxes.h"

#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"

#include <QMessageBox>
#include <QTextDocument>

namespace tamblor {

namespace {

std::unique_ptr<QMessageBox> MakeBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons) {
  auto box =
      std::make_unique<QMessageBox>(icon, QString::fromUtf8(kProgramTitle), text, buttons, owner);
  // Plain text: a path may hold characters that rich text would read as tags.
  box->setTextFormat(Qt::PlainText);
  return box;
}

} // namespace

std::unique_ptr<QMessageBox> MakeBackupQuestionBox(QWidget* owner, const QString& text) {
  auto box = MakeBox(owner, QMessageBox::Question, text,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, MessageIcon icon, const QString& text) {
  const QMessageBox::Icon boxIcon =
      icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information;
  return MakeBox(owner, boxIcon, text, QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* owner, const QString& text,
                                          const QString& hint) {
  auto box = MakeMessageBox(owner, MessageIcon::Warning, text);
  if (!hint.isEmpty()) {
    // The informative text has no format of its own: rich text made from the
    // plain, so that a path's "<" stays a character.
    box->setInformativeText(Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal));
  }
  return box;
}

BackupAnswer QtMessageBoxes::AskBackup(QWidget* owner, const QString& text) {
  const auto box = MakeBackupQuestionBox(owner, text);
  switch (box->exec()) {
  case QMessageBox::Yes:
    return BackupAnswer::Yes;
  case QMessageBox::No:
    return BackupAnswer::No;
  default:
    return BackupAnswer::Cancel; // Cancel, Escape or the box's close button
  }
}

void QtMessageBoxes::ShowMessage(QWidget* owner, MessageIcon icon, const QString& text) {
  MakeMessageBox(owner, icon, text)->exec();
}

void QtMessageBoxes::ShowError(QWidget* owner, const QString& text, const QString& hint) {
  MakeErrorBox(owner, text, hint)->exec();
}

} // namespace tamblor

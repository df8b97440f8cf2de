#pragma once

// Message boxes and an Open dialog that answer from a script, so the window
// tests run without real boxes and without timers.

#include "ui/MessageBoxes.h"
#include "ui/OpenDialog.h"

#include <QString>
#include <QThread>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tamblor::test {

// Records every box as "question: …", "information: …" or "warning: …", with
// its owner and the thread it was shown on, and the hint of each error box
// (empty: none) in hints.
class FakeMessageBoxes : public MessageBoxes {
public:
  BackupAnswer AskBackup(QWidget* owner, const QString& text) override {
    Record(owner, QStringLiteral("question: ") + text);
    const BackupAnswer answer = answers.empty() ? BackupAnswer::Cancel : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    return answer;
  }
  void ShowMessage(QWidget* owner, MessageIcon icon, const QString& text) override {
    Record(owner, (icon == MessageIcon::Warning ? QStringLiteral("warning: ")
                                                : QStringLiteral("information: ")) +
                      text);
  }
  void ShowError(QWidget* owner, const QString& text, const QString& hint) override {
    hints.push_back(hint);
    Record(owner, QStringLiteral("warning: ") + text);
  }

  std::deque<BackupAnswer> answers; // Cancel once they run out
  std::function<void()> onBox;      // runs while each box is open
  std::vector<QString> shown;
  std::vector<QString> hints;
  std::vector<QWidget*> owners;
  std::vector<QThread*> threads;

private:
  void Record(QWidget* owner, const QString& entry) {
    shown.push_back(entry);
    owners.push_back(owner);
    threads.push_back(QThread::currentThread());
    if (onBox) {
      onBox();
    }
  }
};

// Returns the scripted paths in order (nothing once they run out) and
// records the name offered each time.
class FakeOpenDialog : public OpenDialog {
public:
  std::optional<QString> ChooseFile(QWidget* owner, const QString& offeredName) override {
    offeredNames.push_back(offeredName);
    owners.push_back(owner);
    if (results.empty()) {
      return std::nullopt;
    }
    const QString result = results.front();
    results.pop_front();
    if (result.isEmpty()) {
      return std::nullopt;
    }
    return result;
  }

  std::deque<QString> results; // an empty entry: the user cancels
  std::vector<QString> offeredNames;
  std::vector<QWidget*> owners;
};

} // namespace tamblor::test

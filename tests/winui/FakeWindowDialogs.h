#pragma once

// Message boxes and an Open dialog that answer from a script, so the window
// tests run without real boxes.

#include "winui/MessageBoxes.h"
#include "winui/OpenDialog.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamblor::test {

// Records every box as "question: …", "information: …" or "warning: …" (an
// error box with its hint as ErrorBoxText shows it), with its owner and the
// thread it was shown on, and the hint of each error box (empty: none) in
// hints.
class FakeMessageBoxes : public MessageBoxes {
public:
  BackupAnswer AskBackup(HWND owner, const std::wstring& text) override {
    Record(owner, L"question: " + text);
    const BackupAnswer answer = answers.empty() ? BackupAnswer::Cancel : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    return answer;
  }
  void ShowMessage(HWND owner, MessageIcon icon, const std::wstring& text) override {
    Record(owner, (icon == MessageIcon::Warning ? L"warning: " : L"information: ") + text);
  }
  void ShowError(HWND owner, const std::wstring& text, const std::wstring& hint) override {
    hints.push_back(hint);
    Record(owner, L"warning: " + ErrorBoxText(text, hint));
  }

  std::deque<BackupAnswer> answers; // Cancel once they run out
  std::function<void()> onBox;      // runs while each box is open
  std::vector<std::wstring> shown;
  std::vector<std::wstring> hints;
  std::vector<HWND> owners;
  std::vector<DWORD> threads;

private:
  void Record(HWND owner, const std::wstring& entry) {
    shown.push_back(entry);
    owners.push_back(owner);
    threads.push_back(::GetCurrentThreadId());
    if (onBox) {
      onBox();
    }
  }
};

// Returns the scripted paths in order (nothing once they run out, or for an
// empty entry: the user cancels) and records the name offered each time.
class FakeOpenDialog : public OpenDialog {
public:
  std::optional<std::wstring> ChooseFile(HWND owner, const std::wstring& offeredName) override {
    offeredNames.push_back(offeredName);
    owners.push_back(owner);
    if (results.empty()) {
      return std::nullopt;
    }
    std::wstring result = results.front();
    results.pop_front();
    if (result.empty()) {
      return std::nullopt;
    }
    return result;
  }

  std::deque<std::wstring> results;
  std::vector<std::wstring> offeredNames;
  std::vector<HWND> owners;
};

} // namespace tamblor::test

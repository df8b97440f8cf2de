#pragma once

// The window's modal message boxes: the convert command's backup question
// and its information and warning boxes. Behind an interface so that tests
// answer them without a real box.

#include "command/CommandDialogs.h"
#include "winui/Win32.h"

#include <string>

namespace tamblor {

class MessageBoxes {
public:
  virtual ~MessageBoxes() = default;

  // Shows the backup question over owner and returns the answer.
  virtual BackupAnswer AskBackup(HWND owner, const std::wstring& text) = 0;
  // Shows an information or warning box with one OK button over owner.
  virtual void ShowMessage(HWND owner, MessageIcon icon, const std::wstring& text) = 0;
  // Shows the error box over owner: a warning with one OK button, its text
  // first and the hint (empty: none) under it.
  virtual void ShowError(HWND owner, const std::wstring& text, const std::wstring& hint) = 0;
};

// The boxes as MessageBoxW, titled with the program title, modal over owner:
// the question with Yes, No and Cancel, Yes the default.
class Win32MessageBoxes : public MessageBoxes {
public:
  BackupAnswer AskBackup(HWND owner, const std::wstring& text) override;
  void ShowMessage(HWND owner, MessageIcon icon, const std::wstring& text) override;
  void ShowError(HWND owner, const std::wstring& text, const std::wstring& hint) override;
};

// The error box's text: text, then a blank line and hint when there is one
// (a message box has no place of its own for it).
std::wstring ErrorBoxText(const std::wstring& text, const std::wstring& hint);

} // namespace tamblor

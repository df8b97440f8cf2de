/*
 * Puts the window's message boxes onto MessageBoxW. Every box goes through Show, which adds the
 * program title and the application-modal style, and ShowError folds the hint into the text before
 * showing it as a warning box.
 */
#include "winui/MessageBoxes.h"

#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"

namespace tamblor {

namespace {

int Show(HWND owner, const std::wstring& text, UINT type) {
  return ::MessageBoxW(owner, text.c_str(), Utf16(kProgramTitle).c_str(), type | MB_APPLMODAL);
}

} // namespace

BackupAnswer Win32MessageBoxes::AskBackup(HWND owner, const std::wstring& text) {
  // Yes is the first button and the default, so Enter answers Yes.
  switch (Show(owner, text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1)) {
  case IDYES:
    return BackupAnswer::Yes;
  case IDNO:
    return BackupAnswer::No;
  default:
    return BackupAnswer::Cancel; // Cancel, Escape, or the box failed
  }
}

std::wstring ErrorBoxText(const std::wstring& text, const std::wstring& hint) {
  // A hint "b" under text "a" gives "a\n\nb"; an empty hint leaves the text as it is.
  return hint.empty() ? text : text + L"\n\n" + hint;
}

void Win32MessageBoxes::ShowMessage(HWND owner, MessageIcon icon, const std::wstring& text) {
  // The MB_ constants are long in the Windows headers; both fit a UINT.
  const UINT iconStyle =
      icon == MessageIcon::Warning ? UINT{MB_ICONEXCLAMATION} : UINT{MB_ICONINFORMATION};
  Show(owner, text, MB_OK | iconStyle);
}

void Win32MessageBoxes::ShowError(HWND owner, const std::wstring& text, const std::wstring& hint) {
  ShowMessage(owner, MessageIcon::Warning, ErrorBoxText(text, hint));
}

} // namespace tamblor

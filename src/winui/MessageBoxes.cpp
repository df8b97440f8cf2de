#include "winui/MessageBoxes.h"

#include "files/ErrorInfo.h"

namespace tamblor {

namespace {

int Show(HWND owner, const std::wstring& text, UINT type) {
  return ::MessageBoxW(owner, text.c_str(), Utf16(kProgramTitle).c_str(), type | MB_APPLMODAL);
}

} // namespace

BackupAnswer Win32MessageBoxes::AskBackup(HWND owner, const std::wstring& text) {
  switch (Show(owner, text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1)) {
  case IDYES:
    return BackupAnswer::Yes;
  case IDNO:
    return BackupAnswer::No;
  default:
    return BackupAnswer::Cancel; // Cancel, Escape, or the box failed
  }
}

void Win32MessageBoxes::ShowMessage(HWND owner, MessageIcon icon, const std::wstring& text) {
  Show(owner, text,
       MB_OK | (icon == MessageIcon::Warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

} // namespace tamblor

#include "winui/OpenDialog.h"

#include <algorithm>
#include <vector>

namespace tamblor {

const wchar_t kOpenDialogFilters[] =
    L"All files\0*.*\0Bitmaps\0*.bmp\0Unit bitmaps\0*units*.bmp\0Sprite files\0*.spr\0";

std::optional<std::wstring> Win32OpenDialog::ChooseFile(HWND owner,
                                                        const std::wstring& offeredName) {
  constexpr std::size_t kLongestPath = 32768;
  std::vector<wchar_t> name(kLongestPath, L'\0');
  offeredName.copy(name.data(), std::min(offeredName.size(), kLongestPath - 1));

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kOpenDialogFilters;
  dialog.nFilterIndex = kOpenDialogStartFilter;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrDefExt = L"bmp";
  dialog.Flags = kOpenDialogFlags;
  // Cancel and failure alike leave everything as it was.
  if (::GetOpenFileNameW(&dialog) == FALSE) {
    return std::nullopt;
  }
  return std::wstring(name.data());
}

} // namespace tamblor

/*
 * Works out where the Open dialog starts for an offered path, and shows GetOpenFileNameW with the
 * header's filters, flags and "bmp" extension. OpenDialogStartFor splits the full path into folder
 * and name, and keeps the folder only when QueryFile finds a folder there. ChooseFile copies the
 * name into a fixed buffer, and the dialog writes the chosen path back into that same buffer.
 */
#include "winui/OpenDialog.h"

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <algorithm>
#include <string>
#include <vector>

#include <cderr.h>

namespace tamblor {

const wchar_t kOpenDialogFilters[] =
    L"All files\0*.*\0Bitmaps\0*.bmp\0Unit bitmaps\0*units*.bmp\0Sprite files\0*.spr\0";

namespace {

bool IsFolder(const std::string& path) {
  try {
    return QueryFile(path).kind == FileKind::Folder;
  } catch (const ErrorInfo&) {
    return false; // not there, or not to be looked at: no folder to start in
  }
}

} // namespace

OpenDialogStart OpenDialogStartFor(const std::wstring& offeredName) {
  if (offeredName.empty()) {
    return {};
  }
  const std::string full = FullPath(Utf8(offeredName));
  const std::size_t folderLength = FolderPartLength(full);
  std::string folder = full.substr(0, folderLength);
  std::wstring name = Utf16(full.substr(folderLength));
  // A path with no folder part, or whose folder is missing, still offers its name, so the dialog
  // opens in the system's folder with the name filled in.
  if (folder.empty() || !IsFolder(folder)) {
    return {L"", std::move(name)};
  }
  return {Utf16(folder), std::move(name)};
}

std::optional<std::wstring> Win32OpenDialog::ChooseFile(HWND owner,
                                                        const std::wstring& offeredName) {
  // Room for the longest Windows path plus its ending zero; a longer offered name is cut to 32767
  // characters.
  constexpr std::size_t kLongestPath = 32768;
  const OpenDialogStart start = OpenDialogStartFor(offeredName);
  std::vector<wchar_t> name(kLongestPath, L'\0');
  start.name.copy(name.data(), std::min(start.name.size(), kLongestPath - 1));

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kOpenDialogFilters;
  dialog.nFilterIndex = kOpenDialogStartFilter;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrDefExt = L"bmp";
  dialog.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
  dialog.Flags = kOpenDialogFlags;
  // Cancel and failure alike leave everything as it was; a typed name the
  // dialog refuses to fill in ("a?b") is dropped, the folder kept.
  if (::GetOpenFileNameW(&dialog) == FALSE) {
    if (::CommDlgExtendedError() != FNERR_INVALIDFILENAME || name[0] == L'\0') {
      return std::nullopt;
    }
    name[0] = L'\0';
    if (::GetOpenFileNameW(&dialog) == FALSE) {
      return std::nullopt;
    }
  }
  // The dialog wrote the chosen path, ended by a zero, into the same buffer.
  return std::wstring(name.data());
}

} // namespace tamblor

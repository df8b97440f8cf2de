#pragma once

// The Browse command's file-open dialog. Behind an interface so that tests
// choose a file, or cancel, without a real dialog.

#include "winui/Win32.h"

#include <optional>
#include <string>

namespace tamblor {

class OpenDialog {
public:
  virtual ~OpenDialog() = default;

  // Shows the dialog modal over owner, offering offeredName (none when
  // empty) as the file name. Returns the full path of the chosen existing
  // file, or nothing when the user cancels or the dialog fails.
  virtual std::optional<std::wstring> ChooseFile(HWND owner, const std::wstring& offeredName) = 0;
};

// The filters "All files", "Bitmaps", "Unit bitmaps" and "Sprite files", in
// this order, as GetOpenFileNameW takes them: pairs of texts ended by a zero,
// the list by a second zero.
extern const wchar_t kOpenDialogFilters[];
// The filter the dialog starts on, counted from 1: "Bitmaps".
inline constexpr DWORD kOpenDialogStartFilter = 2;
// Only an existing file, and no read-only choice: 0x1004.
inline constexpr DWORD kOpenDialogFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

// Where the Open dialog starts for an offered name.
struct OpenDialogStart {
  std::wstring folder; // a full path; empty: the system's usual folder
  std::wstring name;   // filled in as the file name; may be empty
};

// The start for offeredName (a path, typed or chosen before, perhaps
// relative): in the folder that holds it, as a full path, with its name
// filled in, when that folder exists; with the name alone in the system's
// usual folder when it does not; nothing at all for an empty name.
OpenDialogStart OpenDialogStartFor(const std::wstring& offeredName);

// The standard Open dialog of GetOpenFileNameW, with the filters above and
// "bmp" added to a name typed without an extension, starting as
// OpenDialogStartFor says.
class Win32OpenDialog : public OpenDialog {
public:
  std::optional<std::wstring> ChooseFile(HWND owner, const std::wstring& offeredName) override;
};

} // namespace tamblor

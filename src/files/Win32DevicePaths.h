#pragma once

// Windows only: which paths name a device rather than a file of a folder.
// Internal to the file layer (NativeFileWin32.cpp).

#include <string_view>

namespace tamblor::native {

// Whether path leads into the device namespace itself rather than to a file
// of a drive, a share or a volume:
// - every path that starts "\\.\" (or "//./", any mix of slashes): the
//   namespace of devices, "\\.\COM1", "\\.\pipe\name", "\\.\C:\mods\x.bmp";
// - a literal path ("\\?\" or the NT spelling "\??\") unless what follows is
//   a drive's root ("C:\"), a share ("UNC\") or a volume ("Volume{...}\"):
//   "\\?\GLOBALROOT\Device\...", "\\?\COM1", "\\?\pipe\name".
// Such a path names no ordinary file, and no folder holds it for a lock.
bool InDeviceNamespace(std::string_view path);

// Whether Windows takes path for a device: InDeviceNamespace, or a name that
// stands for a device in every folder: CON, PRN, AUX, NUL, COM1-COM9 and
// LPT1-LPT9 (also with a superscript 1-3), in any letter case, alone or
// before an extension or trailing spaces ("nul.bmp", "CON .txt"); CONIN$ and
// CONOUT$. A literal path of a drive, share or volume ("\\?\C:\...") takes
// every name as a file of its folder. The file layer never opens such a
// path: opening a serial port or a printer can block or act on the device.
bool NamesADevice(std::string_view path);

} // namespace tamblor::native

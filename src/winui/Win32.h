#pragma once

// The project's <windows.h> (files/Win32Api.h) as the window's files include
// it: with the UTF-16 names of the Win32 calls and the common dialogs.

#ifndef UNICODE
#define UNICODE
#endif
#include "files/Win32Api.h"
// windows.h first
#include <commdlg.h>

#include "common/TerminationSignals.h"

#include "common/FileSystem.h"

#include "common/Win32Api.h"

namespace tamblor {

namespace {

// Runs on a thread of its own that the console starts. The process ends
// here, before the main thread can make another temporary file.
BOOL WINAPI OnConsoleStop(DWORD event) {
  switch (event) {
  case CTRL_C_EVENT:
  case CTRL_BREAK_EVENT:
  case CTRL_CLOSE_EVENT:
  case CTRL_LOGOFF_EVENT:
  case CTRL_SHUTDOWN_EVENT:
    RemoveTemporaryFilesNow();
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace

void ExitCleanlyOnTerminationSignals() {
  ::SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

} // namespace tamblor

#include "files/TerminationSignals.h"

#include "files/FileSystem.h"

#include "files/Win32Api.h"

namespace tamblor {

namespace {

// Held by every TerminationSignalsDeferred (a critical section may be
// entered again by the thread that holds it); the console's handler takes
// it too, and so waits for the last of them to go.
class DeferralLock {
public:
  DeferralLock() { ::InitializeCriticalSection(&section_); }
  DeferralLock(const DeferralLock&) = delete;
  DeferralLock& operator=(const DeferralLock&) = delete;
  void Enter() { ::EnterCriticalSection(&section_); }
  void Leave() { ::LeaveCriticalSection(&section_); }

private:
  CRITICAL_SECTION section_{};
};

DeferralLock& Deferral() {
  static auto* lock = new DeferralLock(); // never freed: the handler may hold it at exit
  return *lock;
}

// Runs on a thread of its own that the console starts. The process ends
// here, before the main thread can make another temporary file.
BOOL WINAPI OnConsoleStop(DWORD event) {
  switch (event) {
  case CTRL_C_EVENT:
  case CTRL_BREAK_EVENT:
  case CTRL_CLOSE_EVENT:
  case CTRL_LOGOFF_EVENT:
  case CTRL_SHUTDOWN_EVENT:
    Deferral().Enter(); // never left: the process ends while holding it
    RemoveTemporaryFilesNow();
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace

TerminationSignalsDeferred::TerminationSignalsDeferred() noexcept {
  Deferral().Enter();
}

TerminationSignalsDeferred::~TerminationSignalsDeferred() {
  Deferral().Leave();
}

void ExitCleanlyOnTerminationSignals() {
  ::SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

} // namespace tamblor

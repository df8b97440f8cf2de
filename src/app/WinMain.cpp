#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/TerminationSignals.h"
#include "winui/frmMain.h"

#include <commctrl.h>

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the system's own names
int WINAPI WinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/,
                   int nShowCmd) {
  tamblor::ExitCleanlyOnTerminationSignals();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  try {
    tamblor::frmMain window; // selects "768" itself
    window.ShowCentred(nShowCmd);
    return tamblor::RunMessageLoop(window);
  } catch (const tamblor::ErrorInfo& error) { // no window: the error in a box of its own
    ::MessageBoxW(nullptr, tamblor::Utf16(error.MessageText()).c_str(),
                  tamblor::Utf16(tamblor::kProgramTitle).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
}

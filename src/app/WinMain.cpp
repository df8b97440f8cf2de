#include "common/TerminationSignals.h"
#include "winui/frmMain.h"

#include <commctrl.h>

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the system's own names
int WINAPI WinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/,
                   int nShowCmd) {
  tamblor::ExitCleanlyOnTerminationSignals();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  tamblor::frmMain window; // selects "768" itself
  window.ShowCentred(nShowCmd);
  return tamblor::RunMessageLoop(window);
}

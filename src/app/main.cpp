#include "files/TerminationSignals.h"
#include "ui/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals(); // before QApplication starts its threads
  QApplication app(argc, argv);
  // The menu entry's id: on Wayland the window is matched to it by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamblor.Tamblor"));
  tamblor::frmMain window; // selects "768" itself
  window.ShowCentred();
  return QApplication::exec();
}

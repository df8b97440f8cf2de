#include "common/TerminationSignals.h"
#include "ui/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals();
  QApplication app(argc, argv);
  tamblor::frmMain window; // selects "768" itself
  window.ShowCentred();
  return QApplication::exec();
}

// The window started as its program starts it (termination signals first,
// then QApplication and its threads), drawing offscreen, with boxes that
// answer Yes to the backup question: it converts the sheet given as its one
// argument, as a click on OK does (on the command's own thread, started
// after the signals were set up), prints each box it showed on a line of its
// own and ends. For the process tests that stop the window mid-commit.

#include "FakeWindowDialogs.h"
#include "WindowControls.h"
#include "choices/MemoryChoiceStore.h"
#include "files/TerminationSignals.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QApplication app(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 2) {
    std::fputs("usage: tamblor-test-window-run UNITS.bmp\n", stderr);
    return 2;
  }
  auto boxes = std::make_unique<tamblor::test::FakeMessageBoxes>();
  boxes->answers = {tamblor::BackupAnswer::Yes};
  const tamblor::test::FakeMessageBoxes& shown = *boxes;
  tamblor::frmMain window(std::move(boxes), std::make_unique<tamblor::test::FakeOpenDialog>(),
                          std::make_unique<tamblor::test::MemoryChoiceStore>(
                              std::make_shared<tamblor::test::MemoryChoiceStore::Texts>()));
  const tamblor::test::WindowControls controls = tamblor::test::FindControls(window);
  window.ShowCentred();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fputs("the window was never shown\n", stderr);
    return 2;
  }
  controls.txtUnits->setText(arguments[1]);
  QTest::mouseClick(controls.cmdOK, Qt::LeftButton);
  // The command runs on a thread of its own; its boxes come through the event loop.
  constexpr int kMinute = 60000;
  if (!QTest::qWaitFor([&] { return !window.CommandRunning(); }, kMinute)) {
    std::fputs("the command never ended\n", stderr);
    return 2;
  }
  for (const QString& box : shown.shown) {
    std::printf("%s\n", box.toUtf8().constData());
  }
  return 0;
}

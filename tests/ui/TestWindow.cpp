/*
 * Builds the main window with fake boxes and a fake Open dialog, shows it, waits for it to become
 * active, and gives the tests helpers that check the command controls together and wait for a
 * command's thread to finish.
 */
#include "TestWindow.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tamblor::test {

TestWindow::TestWindow(std::shared_ptr<MemoryChoiceStore::Texts> remembered)
    : settings(std::move(remembered)) {
  // The fakes and the choice store are built first, because the window takes ownership of all
  // three in its constructor.
  auto fakeBoxes = std::make_unique<FakeMessageBoxes>();
  auto fakeDialog = std::make_unique<FakeOpenDialog>();
  // The raw pointers are taken before the std::move below, which leaves the unique_ptrs null; the
  // pointers stay valid only while window owns the fakes.
  boxes = fakeBoxes.get();
  openDialog = fakeDialog.get();
  // The store shares the same Texts object as settings, so a test can read what the window
  // remembered straight from settings.
  window = std::make_unique<frmMain>(std::move(fakeBoxes), std::move(fakeDialog),
                                     std::make_unique<MemoryChoiceStore>(settings));
  // The controls are looked up before the window is shown; a missing control throws here and fails
  // the test.
  controls = FindControls(*window);
  window->ShowCentred();
  window->activateWindow();
  // Waiting for activation means later key clicks reach a focused window instead of being dropped.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

TestWindow::~TestWindow() = default;

bool TestWindow::CommandControlsEnabled() const {
  const bool browse = controls.cmdBrowse->isEnabled();
  const bool ok = controls.cmdOK->isEnabled();
  const bool exit = controls.cmdExit->isEnabled();
  const bool frame = controls.fraShield->isEnabled();
  // A mixed state, such as OK disabled while Exit is enabled, fails here and the method then
  // returns false.
  EXPECT_TRUE(browse == ok && ok == exit && exit == frame)
      << "Browse " << browse << ", OK " << ok << ", Exit " << exit << ", frame " << frame;
  return browse && ok && exit && frame;
}

void TestWindow::PressOk() const {
  QTest::mouseClick(controls.cmdOK, Qt::LeftButton);
  WaitForCommand();
}

void TestWindow::WaitForCommand() const {
  constexpr int kMinute = 60000;
  // qWaitFor keeps handling events while it polls, so boxes queued to the window's thread are
  // shown before CommandRunning turns false.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->CommandRunning(); }, kMinute))
      << "the command is still running";
}

} // namespace tamblor::test

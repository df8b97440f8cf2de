#include "TestWindow.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tamblor::test {

TestWindow::TestWindow() {
  auto fakeBoxes = std::make_unique<FakeMessageBoxes>();
  auto fakeDialog = std::make_unique<FakeOpenDialog>();
  boxes = fakeBoxes.get();
  openDialog = fakeDialog.get();
  window = std::make_unique<frmMain>(std::move(fakeBoxes), std::move(fakeDialog));
  window->ShowCentred();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

TestWindow::~TestWindow() = default;

bool TestWindow::CommandControlsEnabled() const {
  const bool browse = window->cmdBrowse->isEnabled();
  const bool ok = window->cmdOK->isEnabled();
  const bool exit = window->cmdExit->isEnabled();
  const bool frame = window->fraShield->isEnabled();
  EXPECT_TRUE(browse == ok && ok == exit && exit == frame)
      << "Browse " << browse << ", OK " << ok << ", Exit " << exit << ", frame " << frame;
  return browse && ok && exit && frame;
}

} // namespace tamblor::test

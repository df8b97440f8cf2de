#pragma once

#include "FakeWindowDialogs.h"
#include "WindowControls.h"
#include "choices/MemoryChoiceStore.h"
#include "ui/frmMain.h"

#include <memory>

namespace tamblor::test {

// The window with fake boxes and dialog, shown centred and active, as the
// program starts it, remembering its choices in remembered, kept as
// settings (empty: a first start).
struct TestWindow {
  explicit TestWindow(std::shared_ptr<MemoryChoiceStore::Texts> remembered =
                          std::make_shared<MemoryChoiceStore::Texts>());
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // Whether Browse, OK, Exit and the frame are all enabled (true), all
  // disabled (false); anything else fails the test and counts as false.
  [[nodiscard]] bool CommandControlsEnabled() const;

  // Clicks OK and waits for the command it starts, as WaitForCommand does.
  void PressOk() const;
  // Handles events until the window's command has ended and its boxes have
  // been shown; fails the test when it runs for a minute.
  void WaitForCommand() const;

  FakeMessageBoxes* boxes;
  FakeOpenDialog* openDialog;
  std::shared_ptr<MemoryChoiceStore::Texts> settings;
  std::unique_ptr<frmMain> window;
  WindowControls controls; // window's
};

} // namespace tamblor::test

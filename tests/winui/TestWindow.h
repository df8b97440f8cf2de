#pragma once

// The window with scripted boxes and dialog, and the keyboard as the message
// loop would deliver it.

#include "FakeWindowDialogs.h"
#include "choices/MemoryChoiceStore.h"
#include "winui/frmMain.h"

#include <memory>
#include <string>

namespace tamblor::test {

// The window as the program starts it, remembering its choices in
// remembered, kept as settings (empty: a first start).
struct TestWindow {
  explicit TestWindow(std::shared_ptr<MemoryChoiceStore::Texts> remembered =
                          std::make_shared<MemoryChoiceStore::Texts>());
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // Presses and releases key in the control that has the focus, through the
  // window's dialog keys as the message loop does.
  void Press(UINT key) const;
  // Types text into the control that has the focus, character by character.
  void Type(const std::wstring& text) const;
  // Clicks a push button as the mouse would.
  static void Click(HWND button);
  // Clicks OK and waits for the command it starts, as WaitForCommand does.
  void PressOk() const;
  // Handles the thread's messages, as the message loop does, until the
  // window's command has ended and its boxes have been shown, and leaves the
  // window active; fails the test when it runs for a minute.
  void WaitForCommand() const;

  FakeMessageBoxes* boxes = nullptr; // owned by window
  FakeOpenDialog* dialog = nullptr;  // owned by window
  std::shared_ptr<MemoryChoiceStore::Texts> settings;
  std::unique_ptr<frmMain> window;
};

// The control's text.
std::wstring TextOf(HWND control);
// Takes the program's end (WM_QUIT) out of the queue, so that a test that
// closed the window leaves nothing for the next.
void ForgetQuit();

} // namespace tamblor::test

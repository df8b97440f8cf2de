#pragma once

// The window with scripted boxes and dialog, and the keyboard as the message
// loop would deliver it.

#include "FakeWindowDialogs.h"
#include "winui/frmMain.h"

#include <memory>
#include <string>

namespace tamblor::test {

struct TestWindow {
  TestWindow();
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

  FakeMessageBoxes* boxes = nullptr; // owned by window
  FakeOpenDialog* dialog = nullptr;  // owned by window
  std::unique_ptr<frmMain> window;
};

// The control's text.
std::wstring TextOf(HWND control);
// Takes the program's end (WM_QUIT) out of the queue, so that a test that
// closed the window leaves nothing for the next.
void ForgetQuit();

} // namespace tamblor::test

/*
 * Drives a frmMain on the test's own thread. The constructor gives the window fake boxes, a fake
 * dialog and an in-memory store over the shared settings. It keeps plain pointers to the fakes for
 * the test to read, while the window owns them. Press, Type and WaitForCommand build or pump the
 * messages a message loop would handle, passing each through HandleDialogKey before dispatching
 * it. ForgetQuit drains whatever is left, dropping WM_QUIT, so that a closed window's quit does
 * not reach the next test.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tamblor::test {

TestWindow::TestWindow(std::shared_ptr<MemoryChoiceStore::Texts> remembered)
    : settings(std::move(remembered)) {
  // The pointers are taken before the unique_ptrs are moved into the window, because after the
  // move get() on them returns null.
  auto boxesOwned = std::make_unique<FakeMessageBoxes>();
  auto dialogOwned = std::make_unique<FakeOpenDialog>();
  boxes = boxesOwned.get();
  dialog = dialogOwned.get();
  window = std::make_unique<frmMain>(std::move(boxesOwned), std::move(dialogOwned),
                                     std::make_unique<MemoryChoiceStore>(settings));
  window->ShowCentred(SW_SHOWNORMAL);
}

TestWindow::~TestWindow() {
  // The window goes first, so any WM_QUIT its closing posts is already queued when ForgetQuit
  // drains the queue.
  window.reset();
  ForgetQuit();
}

void TestWindow::Press(UINT key) const {
  for (const UINT message : {UINT{WM_KEYDOWN}, UINT{WM_KEYUP}}) {
    MSG msg{};
    msg.hwnd = ::GetFocus();
    msg.message = message;
    msg.wParam = key;
    // A key-up carries repeat count 1 with bits 30 and 31 set (key was down, now released), as
    // Windows fills them in; a key-down carries repeat count 1 alone.
    msg.lParam = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1;
    if (!window->HandleDialogKey(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void TestWindow::Type(const std::wstring& text) const {
  for (const wchar_t c : text) {
    MSG msg{};
    msg.hwnd = ::GetFocus();
    msg.message = WM_CHAR;
    msg.wParam = c;
    msg.lParam = 1;
    // WM_CHAR is already a character message, so it is dispatched without TranslateMessage.
    if (!window->HandleDialogKey(msg)) {
      ::DispatchMessageW(&msg);
    }
  }
}

void TestWindow::Click(HWND button) {
  ::SendMessageW(button, BM_CLICK, 0, 0);
}

void TestWindow::PressOk() const {
  Click(window->cmdOK);
  WaitForCommand();
}

void TestWindow::WaitForCommand() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // The 20 ms wait wakes the loop even when no message arrives, so CommandRunning is checked again
  // at least that often until the minute is up.
  constexpr DWORD kPollMilliseconds = 20;
  while (window->CommandRunning() && std::chrono::steady_clock::now() < deadline) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMilliseconds, QS_ALLINPUT);
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam)); // left for the test to see
        break;
      }
      if (!window->HandleDialogKey(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
  EXPECT_FALSE(window->CommandRunning()) << "the command is still running";
  // Other tests' windows on the same desktop may have taken the activation
  // while the messages were handled; the window is made active again, as a
  // click of the user's would, and gives the focus to its own control.
  if (window->Window() != nullptr && ::GetActiveWindow() != window->Window()) {
    ::SetActiveWindow(window->Window());
  }
}

std::wstring TextOf(HWND control) {
  // One more character leaves room for the terminating null. GetWindowTextW returns the count
  // without it, so the resize trims the string; an empty control gives a buffer of 1 and the
  // result "".
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void ForgetQuit() {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (msg.message != WM_QUIT) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

} // namespace tamblor::test

// The Win32 window while its command runs on a thread of its own: OK
// returns while the command waits for another run's folder lock, the
// window keeps handling its messages with its controls locked, the backup
// question is asked on the window's thread, and closing waits for the
// command so that the folder ends as it was or with the new file.

#include "TestWindow.h"

#include "command/ConvertCommand.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::TestWindow;
using Bytes = std::vector<std::byte>;

const Bytes kOldFile = {std::byte{1}};
const Bytes kOldBackup = {std::byte{2}};

// Handles the thread's messages for a moment, as the message loop would.
void HandleMessagesForAWhile(const TestWindow& test) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (!test.window->HandleDialogKey(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
}

bool Enabled(HWND control) {
  return ::IsWindowEnabled(control) != FALSE;
}

class frmMainBusyTest : public ::testing::Test {
protected:
  frmMainBusyTest() {
    // Long enough for any slow machine: the tests release the lock themselves.
    SetFolderLockWait(std::chrono::minutes(1));
    test::WriteBitmap(unitsPath_, test::UnitsSheet().Pixels());
    ::SetWindowTextW(test_.window->txtUnits, Utf16(unitsPath_).c_str());
  }
  ~frmMainBusyTest() override { SetFolderLockWait(std::nullopt); }

public:
  frmMainBusyTest(const frmMainBusyTest&) = delete;
  frmMainBusyTest& operator=(const frmMainBusyTest&) = delete;

protected:
  [[nodiscard]] Bytes NewFile() const {
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", {}));
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("Units.bmp");
  std::string outputPath_ = folder_.File("Static.spr");
  TestWindow test_;
};

TEST_F(frmMainBusyTest, WhileAnotherRunHoldsTheFolderTheWindowHandlesMessagesAndStartsNoSecondRun) {
  frmMain& window = *test_.window;
  std::optional<FolderLock> otherRun(std::in_place, outputPath_);
  TestWindow::Click(window.cmdOK); // returns while the command waits for the lock
  EXPECT_TRUE(window.CommandRunning());
  HandleMessagesForAWhile(test_);
  for (HWND control : {window.cmdBrowse, window.cmdOK, window.cmdExit, window.fraShield}) {
    EXPECT_FALSE(Enabled(control));
  }
  EXPECT_TRUE(Enabled(window.txtUnits));

  // OK is locked; a press that reaches the handler all the same starts nothing.
  TestWindow::Click(window.cmdOK);
  window.RunGeneration();
  EXPECT_TRUE(test_.boxes->shown.empty());

  otherRun.reset();
  test_.WaitForCommand();
  ASSERT_EQ(test_.boxes->shown.size(), 1U);
  EXPECT_EQ(test_.boxes->shown[0].rfind(L"information: " + Utf16(kSuccessText), 0), 0U);
  EXPECT_EQ(test_.boxes->threads, std::vector<DWORD>{::GetCurrentThreadId()});
  EXPECT_EQ(test::ReadBytes(outputPath_), NewFile());
  EXPECT_TRUE(Enabled(window.cmdOK));
}

// The path box is never locked: typed into during a run, it changes neither
// the run nor the choices remembered as the ones that converted.
TEST_F(frmMainBusyTest, APathTypedDuringARunIsNotRememberedAsTheOneThatConverted) {
  std::optional<FolderLock> otherRun(std::in_place, outputPath_);
  TestWindow::Click(test_.window->cmdOK);
  ::SetWindowTextW(test_.window->txtUnits, L"other.bmp");
  otherRun.reset();
  test_.WaitForCommand();
  EXPECT_EQ(test::ReadBytes(outputPath_), NewFile());
  EXPECT_EQ(test::TextOf(test_.window->txtUnits), L"other.bmp");
  EXPECT_EQ(test_.settings->at("unitsPath"), unitsPath_);
}

TEST_F(frmMainBusyTest, TheBackupQuestionIsAskedOnTheWindowsThreadAndItsAnswerHonoured) {
  struct Case {
    BackupAnswer answer;
    bool written;      // Static.spr is the new file; otherwise it is as it was
    Bytes backupAfter; // Static.spr.bak
  };
  const std::vector<Case> cases = {{BackupAnswer::Yes, true, kOldFile},
                                   {BackupAnswer::No, true, kOldBackup},
                                   {BackupAnswer::Cancel, false, kOldBackup}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    test::WriteBytes(outputPath_, kOldFile);
    test::WriteBytes(outputPath_ + ".bak", kOldBackup);
    test_.boxes->shown.clear();
    test_.boxes->threads.clear();
    test_.boxes->answers = {c.answer};
    test_.PressOk();
    ASSERT_EQ(test_.boxes->shown.size(), 2U);
    EXPECT_EQ(test_.boxes->shown[0].rfind(L"question: ", 0), 0U);
    EXPECT_EQ(test_.boxes->threads, std::vector<DWORD>(2, ::GetCurrentThreadId()));
    EXPECT_EQ(test::ReadBytes(outputPath_), c.written ? NewFile() : kOldFile);
    EXPECT_EQ(test::ReadBytes(outputPath_ + ".bak"), c.backupAfter);
  }
}

TEST_F(frmMainBusyTest, ClosedDuringARunTheWindowStaysUntilTheCommandHasEnded) {
  struct Case {
    const char* name;
    bool oldFiles; // Static.spr and its backup there: the question is asked
    BackupAnswer answer;
    bool written; // the folder ends with the new file; otherwise as it was
  };
  const std::vector<Case> cases = {{"no question", false, BackupAnswer::Cancel, true},
                                   {"question, Yes", true, BackupAnswer::Yes, true},
                                   {"question, Cancel", true, BackupAnswer::Cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow test;
    ::SetWindowTextW(test.window->txtUnits, Utf16(unitsPath_).c_str());
    std::filesystem::remove(outputPath_);
    std::filesystem::remove(outputPath_ + ".bak");
    if (c.oldFiles) {
      test::WriteBytes(outputPath_, kOldFile);
      test::WriteBytes(outputPath_ + ".bak", kOldBackup);
    }
    test.boxes->answers = {c.answer};
    std::optional<FolderLock> otherRun(std::in_place, outputPath_);
    TestWindow::Click(test.window->cmdOK);
    ::SendMessageW(test.window->Window(), WM_CLOSE, 0, 0);
    EXPECT_NE(test.window->Window(), nullptr);
    otherRun.reset();
    test.WaitForCommand();
    EXPECT_EQ(test.boxes->shown.size(), c.oldFiles ? 2U : 1U);
    EXPECT_EQ(test.window->Window(), nullptr);
    EXPECT_EQ(test::ReadBytes(outputPath_), c.written ? NewFile() : kOldFile);
    test::ForgetQuit();
  }
}

} // namespace
} // namespace tamblor

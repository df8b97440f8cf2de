// The window while its command runs on a thread of its own: it keeps
// handling events (repainting) while the command waits for another run's
// folder lock, shows that it is busy, starts no second run, asks the backup
// question on its own thread, and, closed or destroyed meanwhile, waits for
// the command so that the folder ends as it was or with the new file.

#include "TestWindow.h"

#include "command/ConvertCommand.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::TestWindow;

using Bytes = std::vector<std::byte>;
const Bytes kOldFile = {std::byte{1}};
const Bytes kOldBackup = {std::byte{2}};

// Counts the window's paint events.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return false;
  }
  int paints = 0;
};

class frmMainBusyTest : public ::testing::Test {
protected:
  frmMainBusyTest() {
    // Long enough for any slow machine: the tests release the lock themselves.
    SetFolderLockWait(std::chrono::minutes(1));
    test::WriteBitmap(unitsPath_, test::UnitsSheet().Pixels());
    test_.controls.txtUnits->setText(QString::fromStdString(unitsPath_));
  }
  ~frmMainBusyTest() override { SetFolderLockWait(std::nullopt); }

public:
  frmMainBusyTest(const frmMainBusyTest&) = delete;
  frmMainBusyTest& operator=(const frmMainBusyTest&) = delete;

protected:
  // Clicks OK and returns once the command has locked the controls.
  void PressOkAndSeeItLocked() {
    QTest::mouseClick(test_.controls.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test_.controls.cmdOK->isEnabled(); }));
    EXPECT_TRUE(test_.window->CommandRunning());
  }

  [[nodiscard]] std::string File(const char* name) const { return folder_.File(name); }
  [[nodiscard]] Bytes NewFile() const {
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", {}));
  }
  void WriteOldFiles() const {
    test::WriteBytes(File("Static.spr"), kOldFile);
    test::WriteBytes(File("Static.spr.bak"), kOldBackup);
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  TestWindow test_;
};

TEST_F(frmMainBusyTest, WhileAnotherRunHoldsTheFolderTheWindowRepaintsAndStartsNoSecondRun) {
  std::optional<FolderLock> otherRun(std::in_place, File("Static.spr"));
  PressOkAndSeeItLocked();
  EXPECT_FALSE(test_.CommandControlsEnabled());
  EXPECT_EQ(test_.window->cursor().shape(), Qt::BusyCursor);

  // The event loop goes on while the command waits for the lock.
  const PaintCounter counter(*test_.window);
  test_.window->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));

  // OK is locked; a press that reaches the handler all the same starts nothing.
  QTest::mouseClick(test_.controls.cmdOK, Qt::LeftButton);
  test_.window->RunGeneration();
  EXPECT_TRUE(test_.boxes->shown.empty());
  EXPECT_FALSE(fs::exists(File("Static.spr")));

  otherRun.reset();
  test_.WaitForCommand();
  ASSERT_EQ(test_.boxes->shown.size(), 1U);
  EXPECT_TRUE(test_.boxes->shown[0].startsWith(QStringLiteral("information: ") + kSuccessText));
  EXPECT_EQ(test::ReadBytes(File("Static.spr")), NewFile());
  EXPECT_TRUE(test_.CommandControlsEnabled());
  EXPECT_EQ(test_.window->cursor().shape(), Qt::ArrowCursor);
}

// The path box is never locked: typed into during a run, it changes neither
// the run nor the choices remembered as the ones that converted.
TEST_F(frmMainBusyTest, APathTypedDuringARunIsNotRememberedAsTheOneThatConverted) {
  std::optional<FolderLock> otherRun(std::in_place, File("Static.spr"));
  PressOkAndSeeItLocked();
  QLineEdit* box = test_.controls.txtUnits;
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "other.bmp");
  otherRun.reset();
  test_.WaitForCommand();
  EXPECT_EQ(test::ReadBytes(File("Static.spr")), NewFile());
  EXPECT_EQ(box->text(), "other.bmp");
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
    WriteOldFiles();
    test_.boxes->shown.clear();
    test_.boxes->threads.clear();
    test_.boxes->answers = {c.answer};
    bool runningDuringQuestion = false;
    test_.boxes->onBox = [&] {
      if (test_.boxes->shown.size() == 1) {
        runningDuringQuestion = test_.window->CommandRunning();
      }
    };
    test_.PressOk();
    ASSERT_EQ(test_.boxes->shown.size(), 2U);
    EXPECT_TRUE(test_.boxes->shown[0].startsWith("question: "));
    EXPECT_TRUE(runningDuringQuestion);
    EXPECT_EQ(test_.boxes->threads, std::vector<QThread*>(2, QApplication::instance()->thread()));
    EXPECT_EQ(test::ReadBytes(File("Static.spr")), c.written ? NewFile() : kOldFile);
    EXPECT_EQ(test::ReadBytes(File("Static.spr.bak")), c.backupAfter);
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
    test.controls.txtUnits->setText(QString::fromStdString(unitsPath_));
    fs::remove(File("Static.spr"));
    fs::remove(File("Static.spr.bak"));
    if (c.oldFiles) {
      WriteOldFiles();
    }
    test.boxes->answers = {c.answer};
    std::optional<FolderLock> otherRun(std::in_place, File("Static.spr"));
    QTest::mouseClick(test.controls.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test.controls.cmdOK->isEnabled(); }));

    EXPECT_FALSE(test.window->close());
    EXPECT_TRUE(test.window->isVisible());
    otherRun.reset();
    test.WaitForCommand();
    EXPECT_EQ(test.boxes->shown.size(), c.oldFiles ? 2U : 1U);
    EXPECT_FALSE(test.window->isVisible());
    EXPECT_EQ(test::ReadBytes(File("Static.spr")), c.written ? NewFile() : kOldFile);
  }
}

TEST_F(frmMainBusyTest, AWindowThatGoesDuringARunWaitsForTheCommit) {
  std::optional<FolderLock> otherRun(std::in_place, File("Static.spr"));
  PressOkAndSeeItLocked();
  // The other run ends while the window is being destroyed.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    otherRun.reset();
  });
  test_.window.reset();
  releaser.join();
  EXPECT_EQ(test::ReadBytes(File("Static.spr")), NewFile());
}

} // namespace
} // namespace tamblor

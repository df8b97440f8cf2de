// Browse, the options read from the window, and OK running the generation
// command with the four controls locked.

#include "TestWindow.h"

#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "errors/ErrorInfo.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::TestWindow;

// Converts a UTF-8 std::string to a QString, so that paths with letters beyond ASCII reach the
// path box and the expected box texts unchanged.
QString Text(const std::string& utf8) {
  return QString::fromUtf8(utf8.c_str());
}

// The box that follows a Cancel answer to the backup question: kind "information", then
// kAbortedText.
const QString kAbortedBox = QStringLiteral("information: ") + kAbortedText;

// ---- Options ----

TEST(frmMainOptionsTest, DefaultsGive768AndNoHiddenBar) {
  TestWindow test;
  // With nothing touched, the window's options are the defaults: height 768 and all kSpriteCount
  // flags false.
  const GenerationOptions options = test.window->ReadOptions();
  EXPECT_EQ(options.iconHeight, 768);
  EXPECT_EQ(options.hideHealthBar, (std::array<bool, kSpriteCount>{}));
}

TEST(frmMainOptionsTest, HeightComesFromTheSelectedItem) {
  TestWindow test;
  // The six items of cboHeight in order, so index 0 gives 512 and index 5 gives 1024.
  const std::vector<int> heights = {512, 640, 768, 832, 960, 1024};
  for (int index = 0; index < 6; ++index) {
    test.controls.cboHeight->setCurrentIndex(index);
    EXPECT_EQ(test.window->ReadOptions().iconHeight, heights[static_cast<std::size_t>(index)]);
  }
}

// Each case ticks its boxes and builds expected by setting the same indices. A box wired to
// another flag would therefore fail. For example, {9} with index 2 expects only flag 9 and height
// 768.
TEST(frmMainOptionsTest, EachBoxSetsItsOwnFlag) {
  struct Case {
    std::vector<int> ticked;
    int heightIndex;
    int expectedHeight;
  };
  // Box 80 is the bottom-right cell; box 9 opens the second row and is not flag 1.
  const std::vector<Case> cases = {{{80}, 5, 1024}, {{9}, 2, 768}, {{0, 8, 72, 80}, 0, 512}};
  for (const Case& c : cases) {
    // A fresh window for each case, so ticks from an earlier case cannot carry over.
    TestWindow test;
    std::array<bool, kSpriteCount> expected{};
    for (const int i : c.ticked) {
      QTest::mouseClick(test.controls.chkShield[static_cast<std::size_t>(i)], Qt::LeftButton);
      expected[static_cast<std::size_t>(i)] = true;
    }
    test.controls.cboHeight->setCurrentIndex(c.heightIndex);
    const GenerationOptions options = test.window->ReadOptions();
    EXPECT_EQ(options.iconHeight, c.expectedHeight);
    // front() is safe here because every case ticks at least one box.
    EXPECT_EQ(options.hideHealthBar, expected) << "first box ticked: " << c.ticked.front();
  }
}

// ---- Browse ----

TEST(frmMainBrowseTest, CancelKeepsATypedPathWhichTheDialogStartsFrom) {
  TestWindow test;
  test.controls.txtUnits->setText("/art/typed units.bmp");
  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton);
  EXPECT_EQ(test.controls.txtUnits->text(), "/art/typed units.bmp");
  // offeredNames records the name each Open dialog started from, and owners records the parent it
  // was given.
  EXPECT_EQ(test.openDialog->offeredNames, (std::vector<QString>{"/art/typed units.bmp"}));
  EXPECT_EQ(test.openDialog->owners, (std::vector<QWidget*>{test.window.get()}));
  EXPECT_TRUE(test.boxes->shown.empty());
}

// The dialog starts from the path in the box, typed or chosen; with the box
// emptied, from the file it returned last; nothing the first time.
TEST(frmMainBrowseTest, TheDialogStartsFromTheBoxOrElseTheLastChoice) {
  TestWindow test;
  // The fake dialog returns one result per click, in order; the test marks the clicks that get an
  // empty result as cancelled.
  test.openDialog->results = {"", "/art/Units.bmp", "", "/art/b.bmp", ""};

  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton); // cancelled
  EXPECT_EQ(test.controls.txtUnits->text(), "");

  test.controls.txtUnits->setText("typed.bmp");
  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton);
  EXPECT_EQ(test.controls.txtUnits->text(), "/art/Units.bmp");

  test.controls.txtUnits->setText("/mod/typed again.bmp");
  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton); // cancelled
  EXPECT_EQ(test.controls.txtUnits->text(), "/mod/typed again.bmp");

  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton);
  EXPECT_EQ(test.controls.txtUnits->text(), "/art/b.bmp");

  test.controls.txtUnits->clear();
  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton); // cancelled
  // The trace, one entry per click. First the empty box. Then "typed.bmp". Then the text typed
  // again, twice, because the cancel in between kept it. Last, with the box cleared, "/art/b.bmp",
  // the file the dialog returned last.
  EXPECT_EQ(test.openDialog->offeredNames,
            (std::vector<QString>{"", "typed.bmp", "/mod/typed again.bmp", "/mod/typed again.bmp",
                                  "/art/b.bmp"}));
  EXPECT_TRUE(test.boxes->shown.empty());
}

// ---- OK ----

// A units sheet with a dot in cells 0, 9 and 80, written into a fresh folder.
class frmMainConvertTest : public ::testing::Test {
protected:
  // Marks pixel (20, 30) of cells 0, 9 and 80 black, writes the sheet to unitsPath_, and puts that
  // path in the box, so each test starts from a sheet that converts.
  frmMainConvertTest() {
    for (const int cell : {0, 9, 80}) {
      sheet_.Cell(cell, 20, 30) = test::kBlack;
    }
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
    test_.controls.txtUnits->setText(Text(unitsPath_));
  }

  // The success box of a first conversion in the folder, without a mask.
  [[nodiscard]] QString SuccessBox() const {
    // Expected text of the success box: ConvertSuccessText with no mask and EarlierFile::None, for
    // Static.spr and its .bak, prefixed "information: ".
    return "information: " +
           Text(ConvertSuccessText(folder_.File("Static.spr"), "", EarlierFile::None,
                                   folder_.File("Static.spr.bak")));
  }

  // What the window shows, to compare before and after a run.
  struct Choices {
    QString path;
    int heightIndex;
    std::vector<bool> ticks;
    bool operator==(const Choices&) const = default;
  };
  // Takes the path, the height index and every tick in box order, so a run can be shown to leave
  // the user's choices as they were.
  [[nodiscard]] Choices CurrentChoices() const {
    Choices choices{controls_.txtUnits->text(), controls_.cboHeight->currentIndex(), {}};
    for (const QCheckBox* box : controls_.chkShield) {
      choices.ticks.push_back(box->isChecked());
    }
    return choices;
  }

  // Runs OK and returns, for each box shown, whether the four controls were
  // enabled while it was open.
  std::vector<bool> PressOkAndWatchTheControls() {
    std::vector<bool> enabledDuringBoxes;
    // onBox runs while each box is open. It records whether the four command controls were enabled
    // at that moment.
    test_.boxes->onBox = [&] { enabledDuringBoxes.push_back(test_.CommandControlsEnabled()); };
    test_.PressOk();
    return enabledDuringBoxes;
  }

  // Member order matters: folder_ must exist before unitsPath_ is built from it, and test_ before
  // window_ and controls_ bind to its members.
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  test::UnitsSheet sheet_;
  TestWindow test_;
  frmMain& window_ = *test_.window;
  const test::WindowControls& controls_ = test_.controls;
};

TEST_F(frmMainConvertTest, OkWritesStaticSprBesideTheSheetWithTheWindowsOptions) {
  // Index 5 gives height 1024. Ticking 9 and 80 must give exactly those two flags in expected
  // below.
  controls_.cboHeight->setCurrentIndex(5);
  QTest::mouseClick(controls_.chkShield[9], Qt::LeftButton);
  QTest::mouseClick(controls_.chkShield[80], Qt::LeftButton);
  test_.PressOk();

  EXPECT_EQ(test_.boxes->shown, (std::vector<QString>{SuccessBox()}));
  EXPECT_EQ(test_.boxes->owners, (std::vector<QWidget*>{&window_}));
  GenerationOptions expected;
  expected.iconHeight = 1024;
  expected.hideHealthBar[9] = true;
  expected.hideHealthBar[80] = true;
  const auto written = test::ReadBytes(folder_.File("Static.spr"));
  // The written bytes must equal a direct generation with the same options. The next check shows
  // that the options change the output.
  EXPECT_EQ(written, SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", expected)));
  EXPECT_NE(written, SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", {})));
}

TEST_F(frmMainConvertTest, LocksBrowseOkExitAndTheFrameInOrderWhileTheCommandRuns) {
  // EnabledChange arrives as each control is switched.
  struct Watcher : QObject {
    std::vector<std::string> changes;
    // Returns false so that every event still reaches the widget; the filter only records the name
    // and the new state.
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::EnabledChange) {
        const auto* widget = static_cast<QWidget*>(watched);
        changes.push_back(widget->objectName().toStdString() +
                          (widget->isEnabled() ? " on" : " off"));
      }
      return false;
    }
  } watcher;
  for (QWidget* control : std::vector<QWidget*>{controls_.cmdBrowse, controls_.cmdOK,
                                                controls_.cmdExit, controls_.fraShield}) {
    control->installEventFilter(&watcher);
  }
  test_.PressOk();
  // The four controls lock in the order Browse, OK, Exit, frame, and unlock in the same order.
  EXPECT_EQ(watcher.changes,
            (std::vector<std::string>{"cmdBrowse off", "cmdOK off", "cmdExit off", "fraShield off",
                                      "cmdBrowse on", "cmdOK on", "cmdExit on", "fraShield on"}));
}

TEST_F(frmMainConvertTest, ControlsAreLockedDuringEveryBoxButTheErrorAndFreedAfterwards) {
  struct Case {
    const char* name;
    std::string path;     // empty: the sheet
    bool existingOutputs; // Static.spr and Static.spr.bak already there
    BackupAnswer answer;
    std::vector<QString> boxes; // kinds only: the part before ": "
    std::vector<bool> enabledDuringBoxes;
  };
  // Runs that pass the checks keep the controls locked through every box, including the question
  // and the box that follows it. The two failures show a single warning with the controls already
  // enabled.
  const std::vector<Case> cases = {
      {"success", "", false, BackupAnswer::Yes, {"information"}, {false}},
      {"backup replaced", "", true, BackupAnswer::Yes, {"question", "information"}, {false, false}},
      {"backup kept", "", true, BackupAnswer::No, {"question", "information"}, {false, false}},
      {"cancel", "", true, BackupAnswer::Cancel, {"question", "information"}, {false, false}},
      {"name check fails", "units.txt", false, BackupAnswer::Yes, {"warning"}, {true}},
      {"sheet missing", folder_.File("missing.bmp"), false, BackupAnswer::Yes, {"warning"}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no output files unless it writes its own, so one case's Static.spr
    // cannot cause another's question.
    fs::remove(folder_.File("Static.spr"));
    fs::remove(folder_.File("Static.spr.bak"));
    if (c.existingOutputs) {
      test::WriteBytes(folder_.File("Static.spr"), {std::byte{1}});
      test::WriteBytes(folder_.File("Static.spr.bak"), {std::byte{2}});
    }
    test_.boxes->shown.clear();
    test_.boxes->answers = {c.answer};
    controls_.txtUnits->setText(Text(c.path.empty() ? unitsPath_ : c.path));
    // Box 40 toggles on each case. before is taken after the click, so the comparison holds
    // whatever its state is.
    QTest::mouseClick(controls_.chkShield[40], Qt::LeftButton);
    controls_.cboHeight->setCurrentIndex(4);
    const Choices before = CurrentChoices();

    EXPECT_EQ(PressOkAndWatchTheControls(), c.enabledDuringBoxes);
    std::vector<QString> kinds;
    for (const QString& box : test_.boxes->shown) {
      // section(": ", 0, 0) keeps the text before the first ": ", for example "question".
      kinds.push_back(box.section(": ", 0, 0));
    }
    EXPECT_EQ(kinds, c.boxes);
    EXPECT_TRUE(test_.CommandControlsEnabled());
    EXPECT_TRUE(controls_.chkShield[40]->isEnabled());
    EXPECT_TRUE(controls_.cboHeight->isEnabled());
    // The comparison uses EXPECT_TRUE with == because Choices has no printer for EXPECT_EQ.
    EXPECT_TRUE(CurrentChoices() == before);
  }
}

TEST_F(frmMainConvertTest, TheFocusReturnsToOkAfterEveryWayOut) {
  // Locking OK takes the focus from it; the next Enter must find it there again.
  struct Case {
    const char* name;
    std::string path;
    bool existingOutputs;
  };
  const std::vector<Case> cases = {{"success", unitsPath_, false},
                                   {"cancel", unitsPath_, true},
                                   {"failure", "units.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existingOutputs) {
      // Static.spr is left by the earlier success case, so adding the backup makes this run ask
      // the backup question.
      test::WriteBytes(folder_.File("Static.spr.bak"), {std::byte{2}});
    }
    controls_.txtUnits->setText(Text(c.path));
    controls_.cmdOK->setFocus();
    test_.boxes->shown.clear();
    QTest::keyClick(controls_.cmdOK, Qt::Key_Return);
    // The Return key starts OK. Once the command has finished, the focus must be back on cmdOK,
    // which locking had taken it from.
    test_.WaitForCommand();
    EXPECT_FALSE(test_.boxes->shown.empty());
    EXPECT_EQ(QApplication::focusWidget(), controls_.cmdOK);
  }
}

TEST_F(frmMainConvertTest, NothingInTheLockedWindowReacts) {
  bool visibleAfterEscape = false;
  test_.boxes->onBox = [&] {
    // Cleared first, so that any box shown by the clicks below does not run this block again.
    test_.boxes->onBox = nullptr; // the success box, with the controls locked
    // The path box is not one of the four locked controls, so it stays enabled.
    EXPECT_TRUE(controls_.txtUnits->isEnabled());
    QTest::mouseClick(controls_.cmdOK, Qt::LeftButton);
    QTest::mouseClick(controls_.cmdBrowse, Qt::LeftButton);
    QTest::mouseClick(controls_.chkShield[0], Qt::LeftButton);
    QTest::keyClick(controls_.cboHeight, Qt::Key_Down);
    controls_.txtUnits->setFocus();
    QTest::keyClick(controls_.txtUnits, Qt::Key_Escape); // Exit is disabled
    QTest::mouseClick(controls_.cmdExit, Qt::LeftButton);
    visibleAfterEscape = window_.isVisible();
  };
  test_.PressOk();
  EXPECT_TRUE(visibleAfterEscape);
  EXPECT_TRUE(window_.isVisible());
  // One box only, so the click on OK did not start a second run. The checks below show that
  // Browse, box 0 and the height did not react either.
  EXPECT_EQ(test_.boxes->shown, (std::vector<QString>{SuccessBox()})); // no second run
  EXPECT_TRUE(test_.openDialog->offeredNames.empty());
  EXPECT_FALSE(controls_.chkShield[0]->isChecked());
  EXPECT_EQ(controls_.cboHeight->currentText(), "768");
}

TEST_F(frmMainConvertTest, ErrorBoxShowsSourceNumberAndDescriptionOnTwoLines) {
  // The trailing space makes the extension fail the name check. The error's source is the typed
  // text itself, with number 518.
  controls_.txtUnits->setText("sheets/units.bmp ");
  test_.PressOk();
  EXPECT_EQ(test_.boxes->shown,
            (std::vector<QString>{"warning: sheets/units.bmp  caused an error (#518):\n"
                                  "Tamblor only accepts bitmaps with the .bmp file extension."}));

  test_.boxes->shown.clear();
  // A missing sheet is reported with source "Tamblor" and number 53, on exactly two lines joined
  // by '\n' alone.
  controls_.txtUnits->setText(Text(folder_.File("missing.bmp")));
  test_.PressOk();
  ASSERT_EQ(test_.boxes->shown.size(), 1U);
  EXPECT_TRUE(test_.boxes->shown[0].startsWith("warning: Tamblor caused an error (#53):\n"))
      << test_.boxes->shown[0].toStdString();
  EXPECT_FALSE(test_.boxes->shown[0].contains('\r'));
  EXPECT_EQ(test_.boxes->shown[0].count('\n'), 1);
}

// The error box shows the hint that tamblor-cli prints, under the error's
// own text, which stays as it is.
TEST_F(frmMainConvertTest, ErrorBoxShowsTheHintUnderTheError) {
  // Rewritten as a 32-bit bitmap, which the command refuses with error 514. The box shows that
  // error's MessageText unchanged.
  test::WriteBitmap(unitsPath_, sheet_.Pixels(), {.bitCount = 32});
  test_.PressOk();
  const ErrorInfo refusal(514, unitsPath_, "Not a true color bitmap");
  EXPECT_EQ(test_.boxes->shown, (std::vector<QString>{"warning: " + Text(refusal.MessageText())}));
  const std::optional<std::string> hint = FailureHint(refusal);
  ASSERT_TRUE(hint.has_value());
  EXPECT_NE(hint->find("32 bits per pixel"), std::string::npos) << *hint;
  EXPECT_TRUE(hint->ends_with(": " + ToBmpCommandLine(unitsPath_))) << *hint;
  // The hint goes to the box separately from its text, and it equals what FailureHint gives for
  // the same error.
  EXPECT_EQ(test_.boxes->hints, (std::vector<QString>{Text(*hint)}));

  // A missing sheet, which the command reports without its path, is named.
  test_.boxes->shown.clear();
  test_.boxes->hints.clear();
  const std::string missing = folder_.File("missing.bmp");
  controls_.txtUnits->setText(Text(missing));
  test_.PressOk();
  EXPECT_EQ(test_.boxes->hints, (std::vector<QString>{"there is no file \"" + Text(missing) +
                                                      "\": check its name and its folder"}));

  // An error about no picture has none.
  test_.boxes->hints.clear();
  controls_.txtUnits->setText("sheets/units.bmp ");
  test_.PressOk();
  // An error with no hint still records one entry, an empty QString.
  EXPECT_EQ(test_.boxes->hints, (std::vector<QString>{QString()}));
}

TEST_F(frmMainConvertTest, NamesBeyondAsciiReachTheFilesAndTheBoxesUnchanged) {
  // A folder whose name uses letters beyond ASCII, so the check below shows that Static.spr is
  // written beside the sheet there.
  const fs::path folder = folder_.Path() / fs::path(u8"Einheiten für Größe");
  fs::create_directory(folder);
  const std::string unitsPath = (folder / "units.bmp").string();
  test::WriteBitmap(unitsPath, sheet_.Pixels());
  controls_.txtUnits->setText(Text(unitsPath));

  test_.PressOk();
  EXPECT_TRUE(fs::exists(folder / "Static.spr"));

  test::WriteBytes((folder / "Static.spr.bak").string(), {std::byte{2}});
  test_.boxes->shown.clear();
  test_.boxes->answers = {BackupAnswer::Cancel};
  // With Static.spr and its backup both present, Cancel gives the question naming the backup's
  // full path, followed by the aborted box.
  test_.PressOk();
  EXPECT_EQ(test_.boxes->shown,
            (std::vector<QString>{"question: " + Text((folder / "Static.spr.bak").string()) +
                                      " already exists. Overwrite existing backup?",
                                  kAbortedBox}));
}

} // namespace
} // namespace tamblor

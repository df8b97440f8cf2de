// Keys: the tab order, Escape for Exit, Enter only on a focused button.

#include "TestWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace tamblor {
namespace {

using test::TestWindow;

// Gives "nothing" for a null widget, so a failure message can still say where the focus went when
// no widget holds it.
std::string NameOf(const QWidget* widget) {
  return widget == nullptr ? "nothing" : widget->objectName().toStdString();
}

// Sends a key to whatever has the focus, as the keyboard would.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The key goes to the focused widget, not the window, so the window's own focus handling decides
  // where it lands. With no focus the fatal assertion returns only from this helper, and the
  // calling test goes on to its own checks.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
}

// The focus stops in tab order, after txtUnits: the three buttons, the 81
// boxes, the list, and txtUnits again.
std::vector<QWidget*> TabStopsAfterThePathBox(const test::WindowControls& window) {
  // The order runs Browse, OK, Exit, then boxes 0 to 80 in chkShield order, then the list, then
  // back to txtUnits: 3 + 81 + 1 + 1 = 86 stops.
  std::vector<QWidget*> stops = {window.cmdBrowse, window.cmdOK, window.cmdExit};
  stops.insert(stops.end(), window.chkShield.begin(), window.chkShield.end());
  stops.push_back(window.cboHeight);
  stops.push_back(window.txtUnits);
  return stops;
}

// The window starts with the focus in txtUnits, so Tab press k (from 0) must land on stops[k], and
// the last press proves that the order wraps round.
TEST(frmMainTabOrderTest, TabGoesRoundTheWindowAndBackToThePathBox) {
  TestWindow test;
  const std::vector<QWidget*> stops = TabStopsAfterThePathBox(test.controls);
  ASSERT_EQ(stops.size(), 86U); // tab indexes 0 to 87 less the frame and the label
  // ASSERT stops at the first wrong stop, since every later stop would be off by the same step.
  for (std::size_t press = 0; press < stops.size(); ++press) {
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), stops[press])
        << "after Tab " << press + 1 << " the focus is in " << NameOf(QApplication::focusWidget())
        << ", not " << NameOf(stops[press]);
  }
}

TEST(frmMainTabOrderTest, ShiftTabGoesRoundTheOtherWay) {
  TestWindow test;
  std::vector<QWidget*> stops = TabStopsAfterThePathBox(test.controls);
  // The trailing txtUnits is dropped before reversing and added back after it. The first Shift+Tab
  // from txtUnits lands on cboHeight, then boxes 80 down to 0, Exit, OK, Browse, and txtUnits
  // again, 86 presses in all.
  stops.pop_back();
  std::reverse(stops.begin(), stops.end());
  stops.push_back(test.controls.txtUnits);
  for (std::size_t press = 0; press < stops.size(); ++press) {
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent together.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), stops[press])
        << "after Shift+Tab " << press + 1 << " the focus is in "
        << NameOf(QApplication::focusWidget()) << ", not " << NameOf(stops[press]);
  }
}

// A control that can hold the focus, chosen by name once the window exists.
struct FocusCase {
  const char* name;
  // The Enter test finds a case by comparing this name as a string, so each name must be unique.
  std::function<QWidget*(const test::WindowControls&)> control;
};

// These cases cover the path box, each of the three buttons, the first and last box, and the list.
const std::vector<FocusCase> kFocusCases = {
    {"txtUnits", [](const test::WindowControls& w) -> QWidget* { return w.txtUnits; }},
    {"cmdBrowse", [](const test::WindowControls& w) -> QWidget* { return w.cmdBrowse; }},
    {"cmdOK", [](const test::WindowControls& w) -> QWidget* { return w.cmdOK; }},
    {"cmdExit", [](const test::WindowControls& w) -> QWidget* { return w.cmdExit; }},
    {"chkShield(0)", [](const test::WindowControls& w) -> QWidget* { return w.chkShield[0]; }},
    {"chkShield(80)", [](const test::WindowControls& w) -> QWidget* { return w.chkShield[80]; }},
    {"cboHeight", [](const test::WindowControls& w) -> QWidget* { return w.cboHeight; }},
};

TEST(frmMainEscapeTest, EscapeInAnyControlClosesTheWindow) {
  for (const FocusCase& focusCase : kFocusCases) {
    SCOPED_TRACE(focusCase.name);
    // Each case builds a fresh window, because Escape closes it and a closed window cannot serve
    // the next case.
    TestWindow test;
    focusCase.control(test.controls)->setFocus();
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(test.window->isVisible());
    EXPECT_TRUE(test.boxes->shown.empty()); // no question asked
  }
}

// The program's own loop: pressing Exit, or Escape, ends it.
int RunUntilTheProgramEnds(const std::function<void()>& press) {
  // The 99 tells a loop ended by the guard apart from the 0 of a loop the program ended itself.
  constexpr int kStillRunning = 99;
  QTimer guard; // only ends a loop that Exit failed to end
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
  guard.start(std::chrono::seconds(10));
  // The press is queued so that it runs inside the loop that exec starts, where ending the loop
  // shows in exec's return value. The guard is stopped when it is destroyed on return.
  QTimer::singleShot(0, press);
  return QApplication::exec();
}

TEST(frmMainExitTest, ExitAndEscapeEndTheProgram) {
  {
    TestWindow test;
    EXPECT_EQ(
        RunUntilTheProgramEnds([&] { QTest::mouseClick(test.controls.cmdExit, Qt::LeftButton); }),
        0);
    EXPECT_FALSE(test.window->isVisible());
  }
  {
    TestWindow test;
    // Box 40 stands in the middle of the grid, away from the window's edge controls.
    test.controls.chkShield[40]->setFocus();
    EXPECT_EQ(RunUntilTheProgramEnds([] { PressKey(Qt::Key_Escape); }), 0);
    EXPECT_FALSE(test.window->isVisible());
  }
}

TEST(frmMainEnterTest, EnterInThePathBoxABoxOrTheListStartsNothing) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Each name here must appear in kFocusCases, because the lookup below dereferences what
    // find_if returns.
    for (const char* name : {"txtUnits", "chkShield(0)", "chkShield(80)", "cboHeight"}) {
      SCOPED_TRACE(name);
      TestWindow test;
      const auto focusCase =
          std::find_if(kFocusCases.begin(), kFocusCases.end(),
                       [&](const FocusCase& c) { return c.name == std::string(name); });
      focusCase->control(test.controls)->setFocus();
      PressKey(key);
      // Return and keypad Enter must neither run the command, ask a question, offer a file, close
      // the window, nor toggle a box.
      EXPECT_FALSE(test.window->CommandRunning());
      EXPECT_TRUE(test.boxes->shown.empty());
      EXPECT_TRUE(test.openDialog->offeredNames.empty());
      EXPECT_TRUE(test.window->isVisible());
      EXPECT_FALSE(test.controls.chkShield[0]->isChecked());
      EXPECT_FALSE(test.controls.chkShield[80]->isChecked());
    }
  }
}

TEST(frmMainEnterTest, EnterPressesTheFocusedButton) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    TestWindow test;
    // One window serves all three presses, and their order matters: OK first, while the path is
    // still empty, then Browse, then Exit last because it closes the window.
    test.controls.cmdOK->setFocus();
    PressKey(key);
    // The command's box is read only after WaitForCommand returns.
    test.WaitForCommand();
    // An empty path runs the command and fails its name check.
    ASSERT_EQ(test.boxes->shown.size(), 1U);
    EXPECT_TRUE(test.boxes->shown[0].startsWith("warning: "));
    EXPECT_TRUE(test.openDialog->offeredNames.empty());

    test.controls.cmdBrowse->setFocus();
    PressKey(key);
    EXPECT_EQ(test.openDialog->offeredNames.size(), 1U);
    // Browse adds no box, so the count stays at the one left by OK.
    EXPECT_EQ(test.boxes->shown.size(), 1U);

    test.controls.cmdExit->setFocus();
    PressKey(key);
    EXPECT_FALSE(test.window->isVisible());
  }
}

// Space presses the focused button as Enter does.
TEST(frmMainEnterTest, SpacePressesTheFocusedButton) {
  TestWindow test;
  test.controls.cmdBrowse->setFocus();
  PressKey(Qt::Key_Space);
  EXPECT_EQ(test.openDialog->offeredNames.size(), 1U);
}

} // namespace
} // namespace tamblor

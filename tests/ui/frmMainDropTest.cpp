// Files dropped on the window: one local file fills the path box, wherever
// it lands; anything else, and anything while the command runs, is refused.
// The drags go through the window's QWindow, as the platform sends them, so
// that Qt picks the control under the pointer itself.

#include "TestWindow.h"

#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::TestWindow;

struct DragOutcome {
  bool entered = false; // the window took the drag when it arrived
  bool dropped = false; // and took the drop
  Qt::DropAction action = Qt::IgnoreAction;
};

// Drags data to point (in the window's coordinates) and, when the window
// takes it, drops it there; otherwise the drag leaves, as the platform does.
DragOutcome DragAndDrop(frmMain& window, QPoint point, const QMimeData& data,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* handle = window.windowHandle();
  EXPECT_NE(handle, nullptr);
  DragOutcome outcome;
  QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(handle, &enter);
  outcome.entered = enter.isAccepted();
  if (!outcome.entered) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(handle, &leave);
    return outcome;
  }
  QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(handle, &move);
  QDropEvent drop(point, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(handle, &drop);
  outcome.dropped = drop.isAccepted();
  outcome.action = drop.dropAction();
  return outcome;
}

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

// A file as file managers drag it: its address, and the same as plain text,
// which the path box on its own would insert at the cursor.
std::unique_ptr<QMimeData> FileDrag(const QUrl& url) {
  auto data = Urls({url});
  data->setText(url.toString(QUrl::FullyEncoded));
  return data;
}

// The centre of control in the window's coordinates.
QPoint CentreOf(const frmMain& window, const QWidget* control) {
  return control->mapTo(&window, control->rect().center());
}

// Places on the window, each found by name once the window exists.
struct Spot {
  const char* name;
  std::function<QPoint(const TestWindow&)> point;
};

const std::vector<Spot> kSpots = {
    {"path box", [](const TestWindow& t) { return CentreOf(*t.window, t.controls.txtUnits); }},
    {"Browse", [](const TestWindow& t) { return CentreOf(*t.window, t.controls.cmdBrowse); }},
    {"box 40", [](const TestWindow& t) { return CentreOf(*t.window, t.controls.chkShield[40]); }},
    {"label", [](const TestWindow& t) { return CentreOf(*t.window, t.controls.lblHeight); }},
    {"frame's empty corner",
     [](const TestWindow& t) {
       const QWidget* frame = t.controls.fraShield;
       return frame->mapTo(t.window.get(), QPoint(frame->width() - 4, 30));
     }},
    {"window's bottom edge",
     [](const TestWindow& t) { return QPoint(t.window->width() / 2, t.window->height() - 2); }},
};

TEST(frmMainDropTest, OneLocalFileDroppedAnywhereReplacesThePathAsCopy) {
  // Percent-encoded as file managers send it; the box shows the name itself.
  const QUrl url(
      QStringLiteral("file:///art/Einheiten%20f%C3%BCr%20Gr%C3%B6%C3%9Fe/units%231.bmp"));
  const QString path = QString::fromUtf8(u8"/art/Einheiten für Größe/units#1.bmp");
  const auto data = FileDrag(url);
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.name);
    TestWindow test;
    test.controls.txtUnits->setText("/typed/before.bmp");
    test.controls.txtUnits->setCursorPosition(3); // the box itself would insert here
    const DragOutcome outcome = DragAndDrop(*test.window, spot.point(test), *data);
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.action, Qt::CopyAction);
    EXPECT_EQ(test.controls.txtUnits->text(), path);
    // Nothing runs; the Open dialog then starts from the dropped file.
    EXPECT_TRUE(test.boxes->shown.empty());
    QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton);
    EXPECT_EQ(test.openDialog->offeredNames, (std::vector<QString>{path}));
  }
}

TEST(frmMainDropTest, TheFileIsNeverTakenAsAMove) {
  // A move would let the file manager remove the user's sheet.
  struct Case {
    const char* name;
    Qt::DropActions actions;
    Qt::KeyboardModifiers modifiers;
    bool taken;
    Qt::DropAction action;
  };
  const std::vector<Case> cases = {
      {"copy or move, move proposed", Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true,
       Qt::CopyAction},
      {"link only", Qt::LinkAction, Qt::NoModifier, true, Qt::LinkAction},
      {"move only", Qt::MoveAction, Qt::NoModifier, false, Qt::IgnoreAction},
  };
  const auto data = FileDrag(QUrl::fromLocalFile("/art/units.bmp"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow test;
    test.controls.txtUnits->setText("typed.bmp");
    const DragOutcome outcome =
        DragAndDrop(*test.window, CentreOf(*test.window, test.controls.txtUnits), *data, c.actions,
                    c.modifiers);
    EXPECT_EQ(outcome.entered, c.taken);
    EXPECT_EQ(outcome.dropped, c.taken);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(test.controls.txtUnits->text(), c.taken ? "/art/units.bmp" : "typed.bmp");
  }
}

TEST(frmMainDropTest, AnythingButOneLocalFileIsRefusedOnTheBoxAndOffIt) {
  test::TempFolder folder;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QMimeData>()> data;
  };
  const std::vector<Case> cases = {
      {"two files",
       [] {
         return Urls({QUrl::fromLocalFile("/art/a.bmp"), QUrl::fromLocalFile("/art/b.bmp")});
       }},
      {"a web address", [] { return Urls({QUrl("https://example.org/units.bmp")}); }},
      {"a folder",
       [&] { return Urls({QUrl::fromLocalFile(QString::fromStdString(folder.Path().string()))}); }},
      {"plain text",
       [] {
         auto data = std::make_unique<QMimeData>();
         data->setText("/art/units.bmp");
         return data;
       }},
      {"no address at all", [] { return Urls({}); }},
  };
  for (const Case& c : cases) {
    for (const Spot& spot : {kSpots[0], kSpots[2]}) {
      SCOPED_TRACE(std::string(c.name) + " on the " + spot.name);
      TestWindow test;
      test.controls.txtUnits->setText("typed.bmp");
      const auto data = c.data();
      const DragOutcome outcome = DragAndDrop(*test.window, spot.point(test), *data);
      EXPECT_FALSE(outcome.entered);
      EXPECT_EQ(test.controls.txtUnits->text(), "typed.bmp");

      // Dropped all the same, without the drag's approval, it changes nothing.
      QDropEvent drop(spot.point(test), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(test.window.get(), &drop);
      EXPECT_FALSE(drop.isAccepted());
      EXPECT_EQ(test.controls.txtUnits->text(), "typed.bmp");
    }
  }
}

TEST(frmMainDropTest, RefusedWhileTheCommandRunsAndTakenAgainAfterwards) {
  test::TempFolder folder;
  const std::string unitsPath = folder.File("units.bmp");
  test::WriteBitmap(unitsPath, test::UnitsSheet().Pixels());
  TestWindow test;
  frmMain& window = *test.window;
  const test::WindowControls& controls = test.controls;
  controls.txtUnits->setText(QString::fromStdString(unitsPath));
  const auto data = FileDrag(QUrl::fromLocalFile("/art/other units.bmp"));

  std::vector<DragOutcome> duringBoxes;
  test.boxes->answers = {BackupAnswer::No};
  test.boxes->onBox = [&] {
    for (const Spot& spot : kSpots) {
      duringBoxes.push_back(DragAndDrop(window, spot.point(test), *data));
    }
  };
  // The success box; then, with Static.spr and its backup there, the question.
  test.PressOk();
  test::WriteBytes(folder.File("Static.spr.bak"), {std::byte{2}});
  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 3U); // success, question, success
  ASSERT_EQ(duringBoxes.size(), 3 * kSpots.size());
  for (const DragOutcome& outcome : duringBoxes) {
    EXPECT_FALSE(outcome.entered);
  }
  EXPECT_EQ(controls.txtUnits->text(), QString::fromStdString(unitsPath));

  test.boxes->onBox = nullptr;
  const DragOutcome after = DragAndDrop(window, CentreOf(window, controls.txtUnits), *data);
  EXPECT_TRUE(after.dropped);
  EXPECT_EQ(controls.txtUnits->text(), "/art/other units.bmp");
}

} // namespace
} // namespace tamblor

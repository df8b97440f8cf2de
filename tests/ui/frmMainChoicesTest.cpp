// The window remembers the path, the ticks and the height from one start of
// the program to the next, in the user's settings.

#include "TestWindow.h"

#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "ui/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::MemoryChoiceStore;
using test::TestWindow;
using test::WindowControls;
using Texts = MemoryChoiceStore::Texts;

// What the window shows: the path, the height's text, the ticked boxes.
struct Shown {
  QString path;
  QString height;
  std::vector<int> ticked;
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(const WindowControls& controls) {
  Shown shown{controls.txtUnits->text(), controls.cboHeight->currentText(), {}};
  for (int i = 0; i < kSpriteCount; ++i) {
    if (controls.chkShield[static_cast<std::size_t>(i)]->isChecked()) {
      shown.ticked.push_back(i);
    }
  }
  return shown;
}

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << '"' << shown.path.toStdString() << "\", " << shown.height.toStdString() << ", ticked";
  for (const int i : shown.ticked) {
    *out << ' ' << i;
  }
}

// Sets the window to shown's choices as a user would.
void Choose(const WindowControls& controls, const Shown& shown) {
  controls.txtUnits->setText(shown.path);
  controls.cboHeight->setCurrentIndex(controls.cboHeight->findText(shown.height));
  for (const int i : shown.ticked) {
    QTest::mouseClick(controls.chkShield[static_cast<std::size_t>(i)], Qt::LeftButton);
  }
}

const Shown kChosen{"/mod/art/Units.bmp", "1024", {0, 9, 80}};
const Shown kDefaults{"", "768", {}};

TEST(frmMainChoicesTest, EveryWayOfClosingKeepsTheChoicesForTheNextStart) {
  struct Case {
    const char* name;
    void (*close)(const TestWindow&);
  };
  const std::vector<Case> cases = {
      {"Exit", [](const TestWindow& w) { QTest::mouseClick(w.controls.cmdExit, Qt::LeftButton); }},
      {"Escape", [](const TestWindow& w) { QTest::keyClick(w.controls.txtUnits, Qt::Key_Escape); }},
      {"close box", [](const TestWindow& w) { w.window->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto settings = std::make_shared<Texts>();
    {
      TestWindow first(settings);
      EXPECT_EQ(ShownBy(first.controls), kDefaults) << "a first start";
      Choose(first.controls, kChosen);
      c.close(first);
      EXPECT_FALSE(first.window->isVisible());
    }
    const TestWindow second(settings);
    EXPECT_EQ(ShownBy(second.controls), kChosen);
  }
}

TEST(frmMainChoicesTest, ChoicesThatConvertAreKeptAtOnceAndFailingOnesOnlyOnClosing) {
  test::TempFolder folder;
  const std::string units = folder.File("units.bmp");
  test::WriteBitmap(units, test::UnitsSheet().Pixels());
  const auto settings = std::make_shared<Texts>();
  TestWindow test(settings);

  Choose(test.controls, {QString::fromStdString(folder.File("missing.bmp")), "512", {40}});
  test.PressOk();
  EXPECT_TRUE(settings->empty()) << "a path that fails is not kept by OK";

  const Shown converting{QString::fromStdString(units), "512", {40}};
  test.controls.txtUnits->setText(converting.path);
  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 2U);
  EXPECT_TRUE(test.boxes->shown[1].startsWith("information: "))
      << test.boxes->shown[1].toStdString();
  // As if the program were killed now: the next start shows what converted.
  const TestWindow next(std::make_shared<Texts>(*settings));
  EXPECT_EQ(ShownBy(next.controls), converting);
}

// A sheet that has gone since is still shown, so that the user sees what it
// was; OK reports it as it would a typed path, and Browse starts from it.
TEST(frmMainChoicesTest, ARememberedPathThatHasGoneIsShownAndReportedOnOk) {
  test::TempFolder folder;
  const std::string gone = folder.File("gone/units.bmp");
  const auto settings = std::make_shared<Texts>(Texts{{"unitsPath", gone}});
  TestWindow test(settings);
  EXPECT_EQ(test.controls.txtUnits->text(), QString::fromStdString(gone));

  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 1U);
  EXPECT_TRUE(test.boxes->shown[0].startsWith("warning: Tamblor caused an error (#"))
      << test.boxes->shown[0].toStdString();
  QTest::mouseClick(test.controls.cmdBrowse, Qt::LeftButton);
  EXPECT_EQ(test.openDialog->offeredNames, (std::vector<QString>{QString::fromStdString(gone)}));
}

TEST(frmMainChoicesTest, StoredChoicesThatMakeNoSenseGiveTheDefaults) {
  struct Case {
    const char* name;
    Texts stored;
    Shown shown;
  };
  const std::vector<Case> cases = {
      {"a height not in the list", {{"iconHeight", "700"}}, kDefaults},
      {"a height that is no number", {{"iconHeight", "tall"}}, kDefaults},
      {"a unit beyond the sheet", {{"hiddenHealthBars", "3,81"}}, kDefaults},
      {"a list that is no list", {{"hiddenHealthBars", "3;4"}}, kDefaults},
      {"each kept on its own",
       {{"unitsPath", "a.bmp"}, {"iconHeight", "0"}, {"hiddenHealthBars", "80,3"}},
       {"a.bmp", "768", {3, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestWindow test(std::make_shared<Texts>(c.stored));
    EXPECT_EQ(ShownBy(test.controls), c.shown);
  }
}

// The real store: QSettings in a file of the test's own, under two windows
// one after the other, as two starts of the program.
TEST(frmMainChoicesTest, QSettingsKeepsTheChoicesAcrossWindows) {
  test::TempFolder folder;
  const QString file = QString::fromStdString(folder.File("Tamblor.conf"));
  const auto makeWindow = [&file] {
    return std::make_unique<frmMain>(
        std::make_unique<test::FakeMessageBoxes>(), std::make_unique<test::FakeOpenDialog>(),
        std::make_unique<SettingsStore>(std::make_unique<QSettings>(file, QSettings::IniFormat)));
  };
  const Shown chosen{QString::fromUtf8("/mod/Einheiten für Größe/units.bmp"), "640", {0, 80}};
  {
    const auto first = makeWindow();
    EXPECT_EQ(ShownBy(test::FindControls(*first)), kDefaults);
    Choose(test::FindControls(*first), chosen);
    first->close();
  }
  const auto second = makeWindow();
  EXPECT_EQ(ShownBy(test::FindControls(*second)), chosen);

  const QSettings written(file, QSettings::IniFormat);
  EXPECT_EQ(written.value("iconHeight").toString(), "640");
  EXPECT_EQ(written.value("hiddenHealthBars").toString(), "0,80");
}

// The program's own store is QSettings of organisation and application
// "Tamblor" (in this test run, under the run's own folder).
TEST(frmMainChoicesTest, TheProgramsStoreIsTheSettingsNamedTamblor) {
  SettingsStore store;
  store.Write("unitsPath", "/mod/units.bmp");
  const QSettings settings(QStringLiteral("Tamblor"), QStringLiteral("Tamblor"));
  EXPECT_EQ(settings.value("unitsPath").toString(), "/mod/units.bmp");
  EXPECT_EQ(store.Read("unitsPath"), "/mod/units.bmp");
  EXPECT_FALSE(store.Read("nothing").has_value());
}

} // namespace
} // namespace tamblor

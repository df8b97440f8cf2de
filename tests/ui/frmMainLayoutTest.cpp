// The window as the program starts it: places, sizes, texts, the names that
// tooltips and screen readers give, and defaults.

#include "TestWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace tamblor {
namespace {

using test::TestWindow;

// Each test gets a fresh window. window_ and controls_ are declared after test_, so they are bound
// only once test_ is built.
class frmMainLayoutTest : public ::testing::Test {
protected:
  TestWindow test_;
  frmMain& window_ = *test_.window;
  const test::WindowControls& controls_ = test_.controls;
};

TEST_F(frmMainLayoutTest, StartsEmptyWith768AndTheFocusInThePathBox) {
  EXPECT_EQ(window_.windowTitle(), "Tamblor");
  EXPECT_TRUE(controls_.txtUnits->text().isEmpty());
  for (QCheckBox* box : controls_.chkShield) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(box->isEnabled());
  }
  // Index 2 of the list 512, 640, 768, … is 768.
  EXPECT_EQ(controls_.cboHeight->currentIndex(), 2);
  EXPECT_EQ(controls_.cboHeight->currentText(), "768");
  EXPECT_TRUE(test_.CommandControlsEnabled());
  EXPECT_EQ(QApplication::focusWidget(), controls_.txtUnits);
  EXPECT_TRUE(test_.boxes->shown.empty());
}

// No text holds an ampersand. The boxes have no text of their own, so their units are named by
// tooltip and accessible name instead.
TEST_F(frmMainLayoutTest, TextsCarryNoAccessKeys) {
  EXPECT_EQ(controls_.cmdBrowse->text(), "Browse...");
  EXPECT_EQ(controls_.cmdOK->text(), "OK");
  EXPECT_EQ(controls_.cmdExit->text(), "Exit");
  EXPECT_EQ(controls_.fraShield->title(), "Hide health bar for the following units:");
  EXPECT_EQ(controls_.lblHeight->text(), "Unit icon height:");
  for (QCheckBox* box : controls_.chkShield) {
    EXPECT_TRUE(box->text().isEmpty());
  }
}

TEST_F(frmMainLayoutTest, ThePathBoxIsNamedAndSaysWhatGoesInIt) {
  EXPECT_EQ(controls_.txtUnits->accessibleName(), "Units bitmap path");
  EXPECT_EQ(controls_.txtUnits->placeholderText(), "Path of the units bitmap (.bmp)");
  EXPECT_TRUE(controls_.txtUnits->text().isEmpty()); // a hint only, never the path
}

TEST_F(frmMainLayoutTest, EachBoxNamesItsUnitInTooltipAndAccessibleName) {
  struct Case {
    int box;
    const char* name;
  };
  // Counted from 0 like the sheet's cells: box 9 opens cell row 1.
  const std::vector<Case> cases = {
      {0, "Unit 0: cell row 0, column 0"},   {8, "Unit 8: cell row 0, column 8"},
      {9, "Unit 9: cell row 1, column 0"},   {40, "Unit 40: cell row 4, column 4"},
      {80, "Unit 80: cell row 8, column 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Box i stands at cell row i / 9, column i % 9: for example box 40 is at row 4, column 4.
    const QCheckBox* box = controls_.chkShield[static_cast<std::size_t>(c.box)];
    EXPECT_EQ(box->toolTip(), c.name);
    EXPECT_EQ(box->accessibleName(), c.name);
  }
}

TEST_F(frmMainLayoutTest, EveryBoxNamesItsOwnIndexAndTheCellWhereItStands) {
  // Box 0 stands at (16, 16) in the frame and the grid's pitch is 24 pixels:
  // the row and column named must be where the box is seen.
  const QRegularExpression pattern(R"(^Unit (\d+): cell row (\d), column (\d)$)");
  // The row and column are read from the tooltip, not from i, so a name that points at a different
  // cell fails the geometry check below.
  for (int i = 0; i < kSpriteCount; ++i) {
    SCOPED_TRACE(i);
    const QCheckBox* box = controls_.chkShield[static_cast<std::size_t>(i)];
    EXPECT_EQ(box->accessibleName(), box->toolTip());
    const QRegularExpressionMatch match = pattern.match(box->toolTip());
    ASSERT_TRUE(match.hasMatch()) << box->toolTip().toStdString();
    EXPECT_EQ(match.captured(1).toInt(), i);
    const int row = match.captured(2).toInt();
    const int column = match.captured(3).toInt();
    // For example, row 4, column 4 gives 16 + 24·4 = 112, which matches box 40's place in the
    // layout table.
    EXPECT_EQ(box->geometry().topLeft(), QPoint(16 + 24 * column, 16 + 24 * row));
  }
}

TEST_F(frmMainLayoutTest, CarriesTheProgramIconAtFullSize) {
  const QIcon icon = window_.windowIcon();
  ASSERT_FALSE(icon.isNull());
  // An icon is never scaled up: a full-size picture means the built-in one.
  EXPECT_EQ(icon.pixmap(QSize(256, 256)).size(), QSize(256, 256));
}

TEST_F(frmMainLayoutTest, FixedClientAreaWithMinimiseAndCloseButNoMaximise) {
  // With the minimum and maximum equal to the size, the window cannot be resized, so hiding
  // Maximise leaves nothing unreachable.
  EXPECT_EQ(window_.size(), QSize(258, 344));
  EXPECT_EQ(window_.minimumSize(), QSize(258, 344));
  EXPECT_EQ(window_.maximumSize(), QSize(258, 344));
  const Qt::WindowFlags flags = window_.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(frmMainLayoutTest, StandsInTheCentreOfTheScreen) {
  const QPoint screenCentre = window_.screen()->availableGeometry().center();
  const QPoint offset = window_.geometry().center() - screenCentre;
  // A margin of 2 allows for halving an odd difference between the window's and the screen's sizes
  // on each axis.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_F(frmMainLayoutTest, ControlsStandWhereTheTwipsTablePutsThem) {
  struct Place {
    const char* name;
    QWidget* control;
    QWidget* parent;
    QRect pixels;
  };
  const auto box = [this](int i) { return controls_.chkShield[static_cast<std::size_t>(i)]; };
  // Each rectangle is in its parent's coordinates: the boxes, label and list are placed within the
  // frame, not the window. For example, box 72 at row 8, column 0 is at (16, 16 + 24·8) = (16,
  // 208).
  const std::vector<Place> places = {
      {"txtUnits", controls_.txtUnits, &window_, {8, 8, 241, 19}},
      {"cmdBrowse", controls_.cmdBrowse, &window_, {8, 32, 73, 25}},
      {"cmdOK", controls_.cmdOK, &window_, {88, 32, 81, 25}},
      {"cmdExit", controls_.cmdExit, &window_, {176, 32, 73, 25}},
      {"fraShield", controls_.fraShield, &window_, {8, 65, 241, 273}},
      {"chkShield(0)", box(0), controls_.fraShield, {16, 16, 17, 25}},
      {"chkShield(8)", box(8), controls_.fraShield, {208, 16, 17, 25}},
      {"chkShield(9)", box(9), controls_.fraShield, {16, 40, 17, 25}},
      {"chkShield(40)", box(40), controls_.fraShield, {112, 112, 17, 25}},
      {"chkShield(72)", box(72), controls_.fraShield, {16, 208, 17, 25}},
      {"chkShield(80)", box(80), controls_.fraShield, {208, 208, 17, 25}},
      {"lblHeight", controls_.lblHeight, controls_.fraShield, {16, 245, 81, 17}},
      {"cboHeight", controls_.cboHeight, controls_.fraShield, {104, 242, 73, 21}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(place.control->parentWidget(), place.parent);
    EXPECT_EQ(place.control->geometry(), place.pixels);
    EXPECT_TRUE(place.control->isVisible());
  }
}

TEST_F(frmMainLayoutTest, HeightListHoldsSixItemsInFixedOrderWithoutTyping) {
  // Because the list is not editable, only these six heights can be chosen.
  EXPECT_FALSE(controls_.cboHeight->isEditable());
  QStringList items;
  for (int i = 0; i < controls_.cboHeight->count(); ++i) {
    items << controls_.cboHeight->itemText(i);
  }
  EXPECT_EQ(items, (QStringList{"512", "640", "768", "832", "960", "1024"}));
}

TEST_F(frmMainLayoutTest, NoControlSetsAFontOrColoursOfItsOwn) {
  // findChildren searches all descendants, not only direct children, so controls inside the frame
  // are checked too.
  for (QWidget* control : window_.findChildren<QWidget*>()) {
    EXPECT_FALSE(control->testAttribute(Qt::WA_SetFont)) << control->objectName().toStdString();
    EXPECT_FALSE(control->testAttribute(Qt::WA_SetPalette)) << control->objectName().toStdString();
  }
}

TEST_F(frmMainLayoutTest, CaptionsFitTheirBoxesWhateverTheDefaultFont) {
  // A wide default font must not cut the label's caption short.
  const QFont original = QApplication::font();
  // A factor of 1.5 turns a 9-point default into 13.5 points.
  QFont wide = original;
  wide.setPointSizeF(original.pointSizeF() * 1.5);
  QApplication::setFont(wide);
  // The second window is built while the wide font is the default, so its label takes that font.
  // The original is restored before any check, so later tests see the usual default.
  TestWindow test;
  QApplication::setFont(original);
  // The fixture's window, built with the normal font, and the wide-font window are both checked
  // against the same rule.
  for (const QLabel* label : {controls_.lblHeight, test.controls.lblHeight}) {
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
  }
}

} // namespace
} // namespace tamblor

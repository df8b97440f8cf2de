// The real message boxes and Open dialog, built but not run.

#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamblor {
namespace {

TEST(QtMessageBoxesTest, BackupQuestionHasYesNoCancelWithYesTheDefault) {
  QWidget owner;
  const QString text = "/art/Static.spr.bak already exists. Overwrite existing backup?";
  const auto box = MakeBackupQuestionBox(&owner, text);
  EXPECT_EQ(box->parentWidget(), &owner);
  EXPECT_EQ(box->windowTitle(), "Tamblor");
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
}

TEST(QtMessageBoxesTest, MessagesHaveOkAndTheirIconAndKeepLineFeedsAndTags) {
  struct Case {
    MessageIcon icon;
    QMessageBox::Icon expected;
  };
  for (const Case& c : {Case{MessageIcon::Information, QMessageBox::Information},
                        Case{MessageIcon::Warning, QMessageBox::Warning}}) {
    QWidget owner;
    // A path may look like markup; it must show as typed.
    const QString text = "<b>units</b>.bmp caused an error (#53):\nNo such file or directory";
    const auto box = MakeMessageBox(&owner, c.icon, text);
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_EQ(box->windowTitle(), "Tamblor");
    EXPECT_EQ(box->icon(), c.expected);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
  }
}

TEST(QtOpenDialogTest, OpensOneExistingFileWithTheFourFiltersInOrder) {
  QWidget owner;
  const auto dialog = MakeOpenDialog(&owner, "");
  EXPECT_EQ(dialog->parentWidget(), &owner);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->nameFilters(),
            (QStringList{"All files (*)", "Bitmaps (*.bmp)", "Unit bitmaps (*units*.bmp)",
                         "Sprite files (*.spr)"}));
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
}

TEST(QtOpenDialogTest, OffersTheGivenFileInItsFolder) {
  test::TempFolder folder;
  const QString path = QString::fromStdString(folder.File("Units.bmp"));
  test::WriteBytes(folder.File("Units.bmp"), {std::byte{0}});
  QWidget owner;
  const auto dialog = MakeOpenDialog(&owner, path);
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
            QDir(QString::fromStdString(folder.Path().string())).canonicalPath());
  EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
}

TEST(QtOpenDialogTest, ANameTypedWithoutSuffixIsTakenWithBmp) {
  test::TempFolder folder;
  test::WriteBytes(folder.File("units.bmp"), {std::byte{0}});
  QWidget owner;
  const auto dialog = MakeOpenDialog(&owner, QString::fromStdString(folder.File("units")));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(folder.File("units.bmp"))});
}

} // namespace
} // namespace tamblor

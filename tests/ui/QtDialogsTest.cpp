// The real message boxes and Open dialog, built but not run.

#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialog.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tamblor {
namespace {

// Builds the backup question box without running it: Enter picks Yes, while Escape or closing the
// box picks Cancel.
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
  // Each MessageIcon must map to the QMessageBox icon of the same kind.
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

// The hint goes under the error's text, as the box's informative text,
// and shows as typed; no hint, no informative text.
TEST(QtMessageBoxesTest, ErrorBoxShowsItsHintUnderTheText) {
  QWidget owner;
  const QString text = "units.bmp caused an error (#514):\nNot a true color bitmap";
  const QString hint = "the bitmap has 32 bits per pixel; or: tamblor-cli to-bmp <b>u</b>.bmp";
  const auto box = MakeErrorBox(&owner, text, hint);
  EXPECT_EQ(box->parentWidget(), &owner);
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  // Reading informativeText as HTML gives the typed hint back only if "<b>u</b>" was escaped
  // rather than kept as a tag.
  QTextDocument shown;
  shown.setHtml(box->informativeText());
  EXPECT_EQ(shown.toPlainText(), hint);

  // An empty hint must leave the informative text empty, so no blank line appears under the error.
  EXPECT_EQ(MakeErrorBox(&owner, text, QString())->informativeText(), QString());
}

TEST(QtOpenDialogTest, OpensOneExistingFileWithTheFourFiltersInOrder) {
  QWidget owner;
  // An empty offered name is the first-start case.
  const auto dialog = MakeOpenDialog(&owner, "");
  EXPECT_EQ(dialog->parentWidget(), &owner);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->nameFilters(),
            (QStringList{"All files (*)", "Bitmaps (*.bmp)", "Unit bitmaps (*units*.bmp)",
                         "Sprite files (*.spr)"}));
  // This default suffix is what the no-suffix test below depends on.
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
}

// HOME points at another folder while it lives, so that the home folder
// differs from the folder the tests run in.
class ScopedHome {
public:
  explicit ScopedHome(const std::filesystem::path& home)
      : hadHome_(qEnvironmentVariableIsSet("HOME")), saved_(qgetenv("HOME")) {
    qputenv("HOME", QFile::encodeName(QString::fromStdString(home.string())));
  }
  // Puts HOME back as it was; QDir::homePath reads HOME, so a leftover value would change later
  // tests.
  ~ScopedHome() {
    if (hadHome_) {
      qputenv("HOME", saved_);
    } else {
      qunsetenv("HOME");
    }
  }
  // Copying is deleted so that HOME is restored exactly once.
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

private:
  bool hadHome_;
  QByteArray saved_;
};

// canonicalPath resolves symbolic links and relative parts, so two spellings of the same existing
// folder compare equal.
QString Canonical(const QString& folder) {
  return QDir(folder).canonicalPath();
}

TEST(QtOpenDialogTest, OpensAtHomeFirstThenInTheOfferedFilesFolderAlwaysOnBitmaps) {
  test::TempFolder home;
  const ScopedHome scopedHome(home.Path());
  test::TempFolder folder;
  const QString folderPath = QString::fromStdString(folder.Path().string());
  const QString path = QString::fromStdString(folder.File("Units.bmp"));
  // Units.bmp must exist for the "a file chosen before" case to open in its folder.
  test::WriteBytes(folder.File("Units.bmp"), {std::byte{0}});
  const QString homePath = QString::fromStdString(home.Path().string());
  // Preconditions: with HOME redirected, the home folder must differ from the working folder, or
  // opening at home could not be told apart from opening in the working folder.
  ASSERT_EQ(Canonical(QDir::homePath()), Canonical(homePath));
  ASSERT_NE(Canonical(QDir::currentPath()), Canonical(homePath));

  struct Case {
    const char* name;
    QString offered;
    QString folder;         // where it opens
    QStringList nameFilled; // the name offered, as a full path; none when empty
  };
  // In the last case the offered folder does not exist, so the dialog opens at home but keeps the
  // file name: the selection is homePath + "/Units.bmp".
  const std::vector<Case> cases = {
      {"first time", "", homePath, {}},
      {"a file chosen before", path, folderPath, {path}},
      {"a typed name not there",
       folderPath + "/typed.bmp",
       folderPath,
       {folderPath + "/typed.bmp"}},
      {"its folder gone since",
       folderPath + "/gone/Units.bmp",
       homePath,
       {homePath + "/Units.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget owner;
    const auto dialog = MakeOpenDialog(&owner, c.offered);
    EXPECT_EQ(Canonical(dialog->directory().path()), Canonical(c.folder));
    EXPECT_EQ(dialog->selectedNameFilter(), "Bitmaps (*.bmp)");
    // The first-start case offers no name, so its selection is not checked.
    if (!c.nameFilled.isEmpty()) {
      EXPECT_EQ(dialog->selectedFiles(), c.nameFilled);
    }
  }
}

// Offering "units" while only units.bmp exists expects the "bmp" default suffix to be added to the
// selection.
TEST(QtOpenDialogTest, ANameTypedWithoutSuffixIsTakenWithBmp) {
  test::TempFolder folder;
  test::WriteBytes(folder.File("units.bmp"), {std::byte{0}});
  QWidget owner;
  const auto dialog = MakeOpenDialog(&owner, QString::fromStdString(folder.File("units")));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(folder.File("units.bmp"))});
}

} // namespace
} // namespace tamblor

/*
 * Tests for the convert command, reached through RunGeneration with dialogs that record every
 * event as text. Each ConvertCommandTest starts with a units sheet written into its own temporary
 * folder. It compares what lands in Static.spr with the bytes that GenerateSpriteFile and
 * SerializeSpriteFile give for the same pictures. Listings of the folder check that the backup,
 * the mask and any left-behind file turn out as expected. The cases cover how output and mask
 * names are derived, how the mask is probed, the backup question and its answers, and refusals
 * that leave every file as it was.
 */
#include "command/ConvertCommand.h"
#include "command/CommandDialogs.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"
#include "errors/ErrorInfo.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/PlatformErrors.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <system_error>

#include <filesystem>
#include <optional>
#include <ostream>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::RecordingDialogs;
using Events = std::vector<std::string>;

const std::string kAborted = std::string("information: ") + kAbortedText;

class ConvertCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The sheet is written once here; tests that want another sheet write over unitsPath_
    // themselves, as FailedConversionTouchesNoFile does with a 585 by 600 picture.
    sheet_.Cell(0, 10, 10) = test::kBlack;
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
  }

  // Every run shares dialogs_, so a test that runs more than once must clear its events between
  // runs.
  CommandOutcome Run(const std::string& unitsPath, const GenerationOptions& options = {}) {
    return RunGeneration(unitsPath, options, dialogs_);
  }
  CommandOutcome Run() { return Run(unitsPath_); }

  // The expected file is generated from whatever sheet is on disk when this is called, so calling
  // it after Run compares against the sheet as the command read it; an empty maskPath means no
  // mask.
  [[nodiscard]] std::vector<std::byte> Expected(const std::string& maskPath = "") const {
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, maskPath, {}));
  }
  [[nodiscard]] std::string Output() const { return folder_.File("Static.spr"); }
  [[nodiscard]] std::string Backup() const { return folder_.File("Static.spr.bak"); }
  // The success box, whose last line names the new file and then says details.
  [[nodiscard]] std::string SuccessBox(const std::string& details) const {
    // For example, details of " (no mask; no earlier file to back up)" give a last line of
    // "Written: <folder>/Static.spr (no mask; no earlier file to back up)".
    return std::string("information: ") + kSuccessText + "\nWritten: " + Output() + details;
  }

  test::TempFolder folder_;
  // folder_ is declared before unitsPath_, and members are built in that order, so folder_ already
  // exists when File is called here.
  std::string unitsPath_ = folder_.File("units.bmp");
  test::UnitsSheet sheet_;
  RecordingDialogs dialogs_;
};

TEST_F(ConvertCommandTest, WritesStaticSprBesideTheSheet) {
  EXPECT_EQ(Run(), CommandOutcome::Succeeded);
  // On success the box is shown while the window is still disabled; in the failure tests below,
  // "enabled" comes before the warning instead.
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", SuccessBox(" (no mask; no earlier file to back up)"), "enabled"}));
  EXPECT_EQ(test::ReadBytes(Output()), Expected());
  // Only the two names are left: a first run makes no backup and leaves no temporary file.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "units.bmp"}));
}

TEST_F(ConvertCommandTest, UpperCaseExtensionPassesAndFindsTheLowerCaseMask) {
  const std::string upper = folder_.File("Units.BMP");
  // The sheet is renamed to an upper-case extension, and the mask is written under the stem as
  // typed plus a lower-case "_mask.bmp".
  fs::rename(unitsPath_, upper);
  test::Picture mask(586, 586, test::kBlack);
  mask.At(11, 11) = test::kWhite;
  test::WriteBitmap(folder_.File("Units_mask.bmp"), mask);
  EXPECT_EQ(Run(upper), CommandOutcome::Succeeded);
  EXPECT_EQ(test::ReadBytes(Output()),
            SerializeSpriteFile(GenerateSpriteFile(upper, folder_.File("Units_mask.bmp"), {})));
  // The inequality shows the mask was really applied, not only found: its one white pixel changes
  // the output.
  EXPECT_NE(test::ReadBytes(Output()), SerializeSpriteFile(GenerateSpriteFile(upper, "", {})));
  EXPECT_EQ(dialogs_.events.at(1),
            SuccessBox(" (mask: Units_mask.bmp; no earlier file to back up)"));
}

TEST_F(ConvertCommandTest, PathsBesideTheSheet) {
  // The file name is replaced by Static.spr and the folder part is kept, including the root and a
  // folder whose name has a space.
  EXPECT_EQ(OutputPathFor("units.bmp"), "Static.spr");
  EXPECT_EQ(OutputPathFor("/art/my units/units.bmp"), "/art/my units/Static.spr");
  EXPECT_EQ(OutputPathFor("/units.bmp"), "/Static.spr");
  EXPECT_EQ(MaskPathFor("/art/Units.BMP"), "/art/Units_mask.bmp");
  // A name that is only ".bmp" has an empty stem, which still gives "_mask.bmp".
  EXPECT_EQ(MaskPathFor(".bmp"), "_mask.bmp");
}

TEST_F(ConvertCommandTest, NameWithoutBmpExtensionIsRefused) {
  // Each name lacks an exact ".bmp" ending: none at all, no dot, a trailing space, another
  // extension, and a cut-off one.
  for (const std::string path : {"", "bmp", "units.bmp ", "units.png", "units.bm"}) {
    SCOPED_TRACE("'" + path + "'");
    dialogs_.events.clear();
    EXPECT_EQ(Run(path), CommandOutcome::Failed);
    EXPECT_EQ(dialogs_.events,
              (Events{"disabled", "enabled",
                      "warning: " + path +
                          " caused an error (#518):\nTamblor only accepts bitmaps with the .bmp "
                          "file extension."}));
  }
}

TEST_F(ConvertCommandTest, MissingSheetShowsFileNotFound) {
  EXPECT_EQ(Run(folder_.File("nothing.bmp")), CommandOutcome::Failed);
  // A missing sheet is reported under the program's name rather than under the path, and nothing
  // is created.
  EXPECT_EQ(dialogs_.events.back(), "warning: Tamblor caused an error (#53):\n" +
                                        test::ErrorText(test::os_error::kNotFound));
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp"}));
}

TEST_F(ConvertCommandTest, ErrorFromTheReaderNamesTheFile) {
  // An 8-bit mask makes the bitmap reader fail, and the error names the mask's path, not the
  // sheet's.
  test::WriteBitmap(folder_.File("units_mask.bmp"), test::Picture(586, 586), {.bitCount = 8});
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), "warning: " + folder_.File("units_mask.bmp") +
                                        " caused an error (#514):\nNot a true color bitmap");
}

TEST_F(ConvertCommandTest, MaskThatIsAFolderIsReportedNotSkipped) {
  // A folder under the mask's name fails the run rather than counting as no mask, and no output is
  // written.
  fs::create_directory(folder_.File("units_mask.bmp"));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(),
            "warning: " + test::FolderError(folder_.File("units_mask.bmp")).MessageText());
  EXPECT_FALSE(fs::exists(Output()));
}

// What is at the mask's name decides the mask: nothing, or a name too long
// for any file, is no mask; a link that leads nowhere is reported, as the
// user meant a mask there.
TEST(ProbeMaskTest, WhatHasTheMasksNameDecides) {
  enum class AtMask { Nothing, File, LinkToFile, LinkToNothing };
  struct Case {
    const char* what;
    std::size_t nameLength; // of the sheet's name, ".bmp" included
    AtMask atMask;
    bool isMask; // else no mask; a link to nothing raises
  };
  // A sheet name of 250 bytes gives a mask name of 255, the longest there is.
  const Case cases[] = {
      {"nothing", 9, AtMask::Nothing, false},
      {"a file", 9, AtMask::File, true},
      {"a link to a file", 9, AtMask::LinkToFile, true},
      {"a link that leads nowhere", 9, AtMask::LinkToNothing, false},
      {"a file, at the longest name", kLongestName - 5, AtMask::File, true},
      {"nothing, past the longest name", kLongestName - 4, AtMask::Nothing, false},
      {"nothing, for the longest sheet name", kLongestName, AtMask::Nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempFolder folder;
    // nameLength counts the whole name: 9 gives "uuuuu.bmp" and the mask name "uuuuu_mask.bmp",
    // five bytes longer; kLongestName - 4 makes a mask name one byte past the longest, which is
    // taken as no mask rather than an error.
    const std::string unitsPath = folder.File(std::string(c.nameLength - 4, 'u') + ".bmp");
    const std::string maskPath = MaskPathFor(unitsPath);
    // Both kinds of link lead to drawn.bmp, and only LinkToFile creates it, so LinkToNothing's
    // target never exists.
    const bool linked = c.atMask == AtMask::LinkToFile || c.atMask == AtMask::LinkToNothing;
    if (c.atMask == AtMask::File) {
      test::WriteBytes(maskPath, test::FromText("mask"));
    }
    if (c.atMask == AtMask::LinkToFile) {
      test::WriteBytes(folder.File("drawn.bmp"), test::FromText("mask"));
    }
    if (linked) {
      std::error_code error;
      fs::create_symlink(folder.File("drawn.bmp"), maskPath, error);
      if (error) {
        // This skips the whole test, including any cases not yet run, where links cannot be made.
        GTEST_SKIP() << "no symbolic links here: " << error.message();
      }
    }
    std::string found;
    // found is only set if ProbeMask returns; when it raises, the error is kept and found stays
    // empty.
    const std::optional<ErrorInfo> error = test::CaughtError([&] { found = ProbeMask(unitsPath); });
    if (c.atMask == AtMask::LinkToNothing) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->MessageText(), maskPath + " caused an error (#53):\n" +
                                          test::ErrorText(test::os_error::kNotFound) +
                                          kDanglingMaskText);
      // After the error there is no found value to check, so the remaining checks are skipped for
      // this case.
      continue;
    }
    ASSERT_FALSE(error.has_value()) << error->MessageText();
    EXPECT_EQ(found, c.isMask ? maskPath : "");
  }
}

TEST_F(ConvertCommandTest, MaskNameThatIsALinkToNothingIsReportedAndNothingWritten) {
  const std::string maskPath = folder_.File("units_mask.bmp");
  std::error_code error;
  fs::create_symlink(folder_.File("gone.bmp"), maskPath, error);
  if (error) {
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), "warning: " + maskPath + " caused an error (#53):\n" +
                                        test::ErrorText(test::os_error::kNotFound) +
                                        kDanglingMaskText);
  // The dangling link stays and no Static.spr appears: the run stops before writing.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp", "units_mask.bmp"}));
}

TEST_F(ConvertCommandTest, OlderFileBecomesTheBackupWithoutAQuestion) {
  test::WriteBytes(Output(), test::FromText("old"));
  EXPECT_EQ(Run(), CommandOutcome::Succeeded);
  // The events hold no question: with no earlier backup, the old file is moved aside without
  // asking.
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", SuccessBox(" (no mask; the previous file is now Static.spr.bak)"),
                    "enabled"}));
  EXPECT_EQ(test::ReadBytes(Backup()), test::FromText("old"));
  EXPECT_EQ(test::ReadBytes(Output()), Expected());
}

struct BackupCase {
  const char* name;
  // The answer given to the backup question; backupAfter is the text expected in Static.spr.bak
  // afterwards, and outputIsNew says whether Static.spr holds the generated file.
  BackupAnswer answer;
  CommandOutcome outcome;
  const char* backupAfter;
  bool outputIsNew;
  const char* successDetails; // after the new file's path; none when aborted
};

// Its name, for the test names that CTest shows.
void PrintTo(const BackupCase& c, std::ostream* out) {
  *out << c.name;
}

class BackupQuestionTest : public ConvertCommandTest,
                           public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupQuestionTest, AnswerDecidesWhatHappensToBothFiles) {
  const BackupCase& c = GetParam();
  // Both names exist, so the run must ask about overwriting the backup.
  test::WriteBytes(Output(), test::FromText("current"));
  test::WriteBytes(Backup(), test::FromText("older"));
  // Exactly one answer is queued, matching the single question expected below.
  dialogs_.answers = {c.answer};
  EXPECT_EQ(Run(), c.outcome);
  EXPECT_EQ(
      dialogs_.events,
      (Events{"disabled", "question: " + Backup() + " already exists. Overwrite existing backup?",
              c.successDetails == nullptr ? std::string("information: ") + kAbortedText
                                          : SuccessBox(c.successDetails),
              "enabled"}));
  EXPECT_EQ(test::ReadBytes(Backup()), test::FromText(c.backupAfter));
  // Yes turns the current file into the backup, No overwrites Static.spr and keeps the older
  // backup, and Cancel aborts with both left as they were.
  EXPECT_EQ(test::ReadBytes(Output()), c.outputIsNew ? Expected() : test::FromText("current"));
  // Whatever the answer, exactly these three names remain: no stray temporary file.
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "Static.spr.bak", "units.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackupQuestionTest,
    ::testing::Values(
        BackupCase{"Yes", BackupAnswer::Yes, CommandOutcome::Succeeded, "current", true,
                   " (no mask; the previous file is now Static.spr.bak)"},
        BackupCase{"No", BackupAnswer::No, CommandOutcome::Succeeded, "older", true,
                   " (no mask; the previous file was overwritten, Static.spr.bak kept as it was)"},
        BackupCase{"Cancel", BackupAnswer::Cancel, CommandOutcome::Aborted, "older", false,
                   nullptr}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ConvertCommandTest, FailedConversionTouchesNoFile) {
  test::WriteBytes(Output(), test::FromText("current"));
  test::WriteBytes(Backup(), test::FromText("older"));
  // 585 by 600 is not a valid units sheet; the events hold no question, so this sheet is refused
  // before the backup question is asked.
  test::WriteBitmap(unitsPath_, test::Picture(585, 600));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", "enabled",
                    "warning: " + unitsPath_ +
                        " caused an error (#517):\nFile is not a valid (24-bit) Test of Time "
                        "units bitmap."}));
  EXPECT_EQ(test::ReadBytes(Output()), test::FromText("current"));
  EXPECT_EQ(test::ReadBytes(Backup()), test::FromText("older"));
}

// The pictures are read once the question is answered: a sheet saved again
// while it is open is converted as it is then, and one that is no longer a
// units sheet is refused with nothing changed.
TEST_F(ConvertCommandTest, SheetSavedWhileTheQuestionIsOpenIsConvertedAsItIsThen) {
  test::WriteBytes(Output(), test::FromText("current"));
  test::WriteBytes(Backup(), test::FromText("older"));
  dialogs_.answers = {BackupAnswer::Yes};
  dialogs_.onQuestion = [&] {
    // onQuestion runs while the question is open, so this change is saved after the first check of
    // the sheet but before the conversion reads it.
    sheet_.Cell(80, 20, 30) = test::kPureRed;
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
  };
  EXPECT_EQ(Run(), CommandOutcome::Succeeded);
  // Expected() reads the sheet now, with the red cell, so equality shows the conversion used the
  // sheet as it was saved during the question.
  EXPECT_EQ(test::ReadBytes(Output()), Expected());
  EXPECT_EQ(test::ReadBytes(Backup()), test::FromText("current"));
}

TEST_F(ConvertCommandTest, SheetSpoiledWhileTheQuestionIsOpenTouchesNoFile) {
  test::WriteBytes(Output(), test::FromText("current"));
  test::WriteBytes(Backup(), test::FromText("older"));
  dialogs_.answers = {BackupAnswer::Yes};
  // The sheet passes the first check, then becomes invalid while the question is open.
  dialogs_.onQuestion = [&] { test::WriteBitmap(unitsPath_, test::Picture(585, 600)); };
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), "warning: " + unitsPath_ +
                                        " caused an error (#517):\nFile is not a valid (24-bit) "
                                        "Test of Time units bitmap.");
  EXPECT_EQ(test::ReadBytes(Output()), test::FromText("current"));
  EXPECT_EQ(test::ReadBytes(Backup()), test::FromText("older"));
  // Even after a Yes, the backup rename has not happened: the spoiled sheet is refused before
  // either file moves.
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "Static.spr.bak", "units.bmp"}));
}

TEST_F(ConvertCommandTest, OutputThatIsAFolderIsLeftAloneAndReported) {
  fs::create_directory(Output());
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), "warning: " + test::FolderError(Output()).MessageText());
  // The folder at the output's name stays a folder, and no backup name is created.
  EXPECT_TRUE(fs::is_directory(Output()));
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "units.bmp"}));
}

TEST_F(ConvertCommandTest, BackupThatCannotBeRemovedIsReported) {
  test::WriteBytes(Output(), test::FromText("current"));
  test::WriteBytes(Backup(), test::FromText("older"));
  dialogs_.answers = {BackupAnswer::Yes};
  // Between the question and the rename the backup name turns into a folder.
  dialogs_.onQuestion = [&] {
    fs::remove(Backup());
    fs::create_directory(Backup());
    test::WriteBytes(folder_.File("Static.spr.bak/keep"), test::FromText("x"));
  };
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), "warning: " + test::FolderError(Backup()).MessageText());
  EXPECT_EQ(test::ReadBytes(Output()), test::FromText("current"));
  // The backup folder and its content survive, and Static.spr is not moved over it.
  EXPECT_EQ(test::ReadBytes(folder_.File("Static.spr.bak/keep")), test::FromText("x"));
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "Static.spr.bak", "units.bmp"}));
}

} // namespace
} // namespace tamblor

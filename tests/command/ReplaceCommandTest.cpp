#include "command/ReplaceCommand.h"
#include "command/BackupPolicy.h"
#include "files/ErrorInfo.h"
#include "files/FileFaults.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/RecordingDialogs.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::RecordingDialogs;
using Events = std::vector<std::string>;
using Bytes = std::vector<std::byte>;

constexpr int kIndex = 40; // row 4, column 4

// The bytes of record k of the sprite file held in bytes, as they lie there.
Bytes RecordBytes(const Bytes& bytes, std::size_t k) {
  const SpriteFile spriteFile = ParseSpriteFile(bytes, "record");
  const auto start = static_cast<std::ptrdiff_t>(spriteFile.dataStart) +
                     spriteFile.offsets.at(kEntriesPerRecord * k);
  const auto size = static_cast<std::ptrdiff_t>(RecordSize(spriteFile.sprites.at(k).dataSize));
  return {bytes.begin() + start, bytes.begin() + start + size};
}

class ReplaceCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Static.spr converted from a random sheet, the unit's picture and mask
    // from another.
    sheet_.options.hideHealthBar[kIndex] = false;
    test::WriteBytes(spritePath_, SerializeSpriteFile(Convert(sheet_)));
    test::WriteBitmap(picturePath_, test::CellPicture(unit_.sheet.Pixels(), kIndex));
    test::WriteBitmap(maskPath_, test::CellPicture(*unit_.mask, kIndex));
    original_ = test::ReadBytes(spritePath_);
  }

  CommandOutcome Run(int index = kIndex, bool hide = false,
                     std::int16_t height = kDefaultIconHeight) {
    return RunReplace(spritePath_, index, picturePath_, hide, height, dialogs_);
  }

  // The conversion of sheet, written to the inputs folder.
  SpriteFile Convert(const test::RandomSheet& sheet) const {
    test::WriteBitmap(inputs_.File("units.bmp"), sheet.sheet.Pixels());
    test::WriteBitmap(inputs_.File("units_mask.bmp"), *sheet.mask);
    return GenerateSpriteFile(inputs_.File("units.bmp"), inputs_.File("units_mask.bmp"),
                              sheet.options);
  }

  // The sheet with the unit's picture (and, withMask, its mask) in cell
  // index, whose health bar is shown.
  [[nodiscard]] test::RandomSheet SheetWithUnit(int index, bool withMask = true) const {
    test::RandomSheet after = sheet_;
    after.options.hideHealthBar[static_cast<std::size_t>(index)] = false;
    test::SetCellPicture(after.sheet.Pixels(), index,
                         test::CellPicture(unit_.sheet.Pixels(), kIndex));
    test::SetCellPicture(*after.mask, index,
                         withMask ? test::CellPicture(*unit_.mask, kIndex)
                                  : test::Picture(64, 64, test::kBlack));
    return after;
  }

  [[nodiscard]] std::string Success(int index = kIndex) const {
    return "information: " + ReplaceSuccessText(spritePath_, index);
  }
  static std::string ErrorBox(const std::string& source, int number, const std::string& text) {
    return "warning: " + source + " caused an error (#" + std::to_string(number) + "):\n" + text;
  }
  // The folder holds what it held after SetUp, byte for byte.
  void ExpectUnchanged() const {
    EXPECT_EQ(folder_.Listing(),
              (std::vector<std::string>{"Static.spr", "unit.bmp", "unit_mask.bmp"}));
    EXPECT_EQ(test::ReadBytes(spritePath_), original_);
  }

  test::TempFolder folder_;
  test::TempFolder inputs_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string picturePath_ = folder_.File("unit.bmp");
  std::string maskPath_ = folder_.File("unit_mask.bmp");
  test::RandomSheet sheet_ = test::MakeRandomSheet(21, true);
  test::RandomSheet unit_ = test::MakeRandomSheet(22, true);
  Bytes original_;
  RecordingDialogs dialogs_;
};

TEST_F(ReplaceCommandTest, WritesTheFileOfTheSheetWithThePictureInTheCell) {
  EXPECT_EQ(Run(kIndex, false, sheet_.options.iconHeight), CommandOutcome::Succeeded);
  EXPECT_EQ(dialogs_.events, (Events{"disabled", Success(), "enabled"}));
  EXPECT_EQ(ReplaceSuccessText(spritePath_, kIndex),
            "Sprite 40 (row 4, column 4) of " + spritePath_ + " replaced successfully!");

  const Bytes written = test::ReadBytes(spritePath_);
  EXPECT_EQ(written, SerializeSpriteFile(Convert(SheetWithUnit(kIndex))));
  for (std::size_t k = 0; k < kSpriteCount; ++k) {
    if (k != kIndex) {
      SCOPED_TRACE(k);
      EXPECT_EQ(RecordBytes(written, k), RecordBytes(original_, k));
    }
  }
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), original_);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "Static.spr.bak", "unit.bmp",
                                                         "unit_mask.bmp"}));
}

// Hidden or shown, at each height, in the corners and the middle: the record
// is the one the conversion makes for that cell; the others stay.
TEST_F(ReplaceCommandTest, RecordIsTheSheetsForEveryCellHeightAndHealthBar) {
  fs::remove(maskPath_);
  for (const int index : {0, 8, 40, 72, 80}) {
    for (const bool hide : {false, true}) {
      for (const std::int16_t height : {std::int16_t{512}, std::int16_t{1024}}) {
        SCOPED_TRACE(testing::Message()
                     << index << (hide ? " hidden at " : " shown at ") << height);
        test::WriteBytes(spritePath_, original_);
        dialogs_.answers = {BackupAnswer::Yes};
        ASSERT_EQ(Run(index, hide, height), CommandOutcome::Succeeded);
        const SpriteFile written = ReadSpriteFile(spritePath_);
        test::RandomSheet expected = SheetWithUnit(index, false);
        expected.options.iconHeight = height;
        const auto slot = static_cast<std::size_t>(index);
        expected.options.hideHealthBar[slot] = hide;
        EXPECT_EQ(written.sprites.at(slot), Convert(expected).sprites[slot]);
        SpriteFile rest = written;
        rest.sprites[slot] = ParseSpriteFile(original_, "original").sprites[slot];
        test::CompleteTable(rest);
        EXPECT_EQ(SerializeSpriteFile(rest), original_);
      }
    }
  }
}

struct BackupCase {
  const char* name;
  BackupAnswer answer;
  CommandOutcome outcome;
  bool backupReplaced;
  bool fileReplaced;
  bool succeeded;
};

class ReplaceBackupQuestionTest : public ReplaceCommandTest,
                                  public ::testing::WithParamInterface<BackupCase> {};

TEST_P(ReplaceBackupQuestionTest, AnswerDecidesWhatHappensToBothFiles) {
  const BackupCase& c = GetParam();
  const Bytes older = {std::byte{'o'}, std::byte{'l'}, std::byte{'d'}};
  test::WriteBytes(spritePath_ + ".bak", older);
  dialogs_.answers = {c.answer};
  EXPECT_EQ(Run(), c.outcome);
  EXPECT_EQ(
      dialogs_.events,
      (Events{"disabled",
              "question: " + spritePath_ + ".bak already exists. Overwrite existing backup?",
              c.succeeded ? Success() : std::string("information: ") + kAbortedText, "enabled"}));
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), c.backupReplaced ? original_ : older);
  EXPECT_EQ(test::ReadBytes(spritePath_) == original_, !c.fileReplaced);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "Static.spr.bak", "unit.bmp",
                                                         "unit_mask.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceBackupQuestionTest,
    ::testing::Values(
        BackupCase{"Yes", BackupAnswer::Yes, CommandOutcome::Succeeded, true, true, true},
        BackupCase{"No", BackupAnswer::No, CommandOutcome::Succeeded, false, true, true},
        BackupCase{"Cancel", BackupAnswer::Cancel, CommandOutcome::Aborted, false, false, false}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST_F(ReplaceCommandTest, MismatchedMaskIsRefusedAndNothingChanges) {
  test::WriteBitmap(maskPath_, test::Picture(64, 65, test::kBlack));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", "enabled",
                    ErrorBox(maskPath_, 516, "Image and mask dimensions don't match")}));
  ExpectUnchanged();
}

TEST_F(ReplaceCommandTest, PictureOfAnotherSizeIsRefusedAndNothingChanges) {
  test::WriteBitmap(picturePath_, test::Picture(586, 586));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(
      dialogs_.events.back(),
      ErrorBox(picturePath_, 519, "A unit picture must be 64 x 64 pixels; this one is 586 x 586."));
  ExpectUnchanged();
}

TEST_F(ReplaceCommandTest, PictureErrorsNameTheFile) {
  const std::string named = folder_.File("unit.png");
  test::WriteBitmap(named, test::Picture(64, 64));
  const std::string missing = folder_.File("gone.bmp");
  test::WriteBitmap(maskPath_, test::Picture(64, 64), {.bitCount = 8});
  struct Case {
    std::string picture;
    std::string box;
  };
  for (const Case& c :
       {Case{named, ErrorBox(named, 518,
                             "Tamblor only accepts bitmaps with the .bmp file "
                             "extension.")},
        Case{missing, ErrorBox(missing, 53, test::ErrorText(test::os_error::kNotFound))},
        Case{picturePath_, ErrorBox(maskPath_, 514, "Not a true color bitmap")}}) {
    SCOPED_TRACE(c.picture);
    dialogs_.events.clear();
    EXPECT_EQ(RunReplace(spritePath_, kIndex, c.picture, false, 768, dialogs_),
              CommandOutcome::Failed);
    EXPECT_EQ(dialogs_.events.back(), c.box);
    EXPECT_EQ(test::ReadBytes(spritePath_), original_);
  }
  fs::remove(named);
  fs::remove(maskPath_);
  test::WriteBitmap(maskPath_, test::CellPicture(*unit_.mask, kIndex));
  ExpectUnchanged();
}

TEST_F(ReplaceCommandTest, DamagedSpriteFileIsRefusedAndNothingChanges) {
  const Bytes truncated(original_.begin(), original_.begin() + 5000);
  Bytes wrongClosingEntry = original_;
  wrongClosingEntry[12 + 4 * 405] ^= std::byte{1};
  for (const Bytes& damaged : {Bytes{}, Bytes(100, std::byte{'x'}), truncated, wrongClosingEntry}) {
    SCOPED_TRACE(damaged.size());
    test::WriteBytes(spritePath_, damaged);
    dialogs_.events.clear();
    EXPECT_EQ(Run(), CommandOutcome::Failed);
    EXPECT_EQ(dialogs_.events.back(), ErrorBox(spritePath_, 515, "Invalid sprite file"));
    EXPECT_EQ(test::ReadBytes(spritePath_), damaged);
    EXPECT_EQ(folder_.Listing(),
              (std::vector<std::string>{"Static.spr", "unit.bmp", "unit_mask.bmp"}));
  }
}

TEST_F(ReplaceCommandTest, MissingSpriteFileIsReportedAndNothingIsCreated) {
  fs::remove(spritePath_);
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(),
            ErrorBox(spritePath_, 53, test::ErrorText(test::os_error::kNotFound)));
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"unit.bmp", "unit_mask.bmp"}));
}

// A file of fewer sprites than a sheet has: its own indices are replaced,
// others refused.
TEST_F(ReplaceCommandTest, FileOfFewerSpritesTakesOnlyItsOwnIndices) {
  SpriteFile small;
  small.sprites = {test::EmptyRecord(), test::WorkedExampleRecord()};
  test::CompleteTable(small);
  const Bytes smallBytes = SerializeSpriteFile(small);
  test::WriteBytes(spritePath_, smallBytes);

  EXPECT_EQ(Run(2), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), ErrorBox(spritePath_, 515,
                                             "Invalid sprite file: it has no sprite 2 (it holds 2 "
                                             "sprites)."));
  EXPECT_EQ(test::ReadBytes(spritePath_), smallBytes);

  EXPECT_EQ(Run(1), CommandOutcome::Succeeded);
  const SpriteFile written = ReadSpriteFile(spritePath_);
  ASSERT_EQ(written.sprites.size(), 2U);
  EXPECT_EQ(written.sprites[0], small.sprites[0]);
  EXPECT_EQ(written.sprites[1], Convert(SheetWithUnit(1)).sprites[1]);
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), smallBytes);
}

TEST_F(ReplaceCommandTest, SpriteFileThatIsAFolderIsNotWrittenOver) {
  fs::remove(spritePath_);
  fs::create_directory(spritePath_);
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back().rfind("warning: ", 0), 0U);
  EXPECT_NE(dialogs_.events.back().find("(#75)"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(spritePath_));
  EXPECT_FALSE(fs::exists(spritePath_ + ".bak"));
}

} // namespace
} // namespace tamblor

namespace tamblor {
namespace {

// Every failure of the file system while the sprite file is read, locked,
// staged or renamed names the sprite file, whatever call it was.
TEST_F(ReplaceCommandTest, FileSystemFailuresNameTheSpriteFile) {
#ifdef _WIN32
  // The backup is a copy there, and a refusal would be waited on.
  const std::vector<FileCall> calls = {FileCall::Lock, FileCall::Create, FileCall::Write,
                                       FileCall::Flush, FileCall::Rename};
  const int error = test::os_error::kDiskFull;
  const int number = 61;
#else
  const std::vector<FileCall> calls = {FileCall::Lock,  FileCall::Create, FileCall::Write,
                                       FileCall::Flush, FileCall::Link,   FileCall::Rename};
  const int error = test::os_error::kAccessDenied;
  const int number = 70;
#endif
  for (const FileCall failing : calls) {
    SCOPED_TRACE(static_cast<int>(failing));
    SetFileFaultHook([&](const FileEvent& event) { return event.call == failing ? error : 0; });
    const CommandOutcome outcome = Run();
    SetFileFaultHook({});
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(dialogs_.events.back(), ErrorBox(spritePath_, number, test::ErrorText(error)));
    EXPECT_EQ(test::ReadBytes(spritePath_), original_);
    EXPECT_EQ(folder_.Listing(),
              (std::vector<std::string>{"Static.spr", "unit.bmp", "unit_mask.bmp"}));
  }
}

} // namespace
} // namespace tamblor

namespace tamblor {
namespace {

// A sprite file under the longest name the file system takes still gets its
// backup: the name is cut so that ".bak" fits.
TEST_F(ReplaceCommandTest, TheLongestNameGetsABackupItsSuffixFits) {
  const std::string longName = std::string(251, 's') + ".spr";
  const std::string path = folder_.File(longName);
  test::WriteBytes(path, original_);
  EXPECT_EQ(RunReplace(path, kIndex, picturePath_, false, kDefaultIconHeight, dialogs_),
            CommandOutcome::Succeeded);
  const std::string backupName = std::string(251, 's') + ".bak";
  EXPECT_EQ(BackupPathFor(path), folder_.File(backupName));
  EXPECT_EQ(test::ReadBytes(folder_.File(backupName)), original_);
  EXPECT_EQ(BackupPathFor(folder_.File("Static.spr")), folder_.File("Static.spr.bak"));
}

} // namespace
} // namespace tamblor

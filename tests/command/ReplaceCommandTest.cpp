/*
 * Tests RunReplace, which puts a 64 x 64 unit picture and its mask into one record of an existing
 * sprite file, keeps a backup, and reports through recorded dialog events. The fixture writes
 * Static.spr as the conversion of random sheet 21, and unit.bmp and unit_mask.bmp as cell 40 of
 * random sheet 22. Expected results come from converting the same sheet with that cell swapped in,
 * while RecordBytes checks that every other record is unchanged byte for byte. Further tests cover
 * the backup question, refused pictures and sprite files, file system failures, names at the
 * length limit, and the rule that all hidden health bars share one icon height.
 */
#include "command/ReplaceCommand.h"
#include "command/BackupPolicy.h"
#include "errors/ErrorInfo.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "sheet/CellEncoding.h"
#include "sheet/UnitPicture.h"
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
#include <optional>
#include <ostream>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::RecordingDialogs;
using Events = std::vector<std::string>;
using Bytes = std::vector<std::byte>;

// The success texts map 40 to row 4, column 4 and 80 to row 8, column 8, which fits nine cells per
// row: 40 = 4 × 9 + 4.
constexpr int kIndex = 40; // row 4, column 4

// The bytes of record k of the sprite file held in bytes, as they lie there.
Bytes RecordBytes(const Bytes& bytes, std::size_t k) {
  // "record" is only the name the parser gives in an error; the bytes here are expected to parse.
  const SpriteFile spriteFile = ParseSpriteFile(bytes, "record");
  // The table entry at kEntriesPerRecord × k is taken as record k's offset from dataStart. The
  // casts to ptrdiff_t allow the iterator arithmetic below.
  const auto start = static_cast<std::ptrdiff_t>(spriteFile.dataStart) +
                     spriteFile.offsets.at(kEntriesPerRecord * k);
  // The length comes from RecordSize of the parsed dataSize, so the slice covers exactly the
  // stored record. The comparison then doesn't depend on where the record lies in the file.
  const auto size = static_cast<std::ptrdiff_t>(RecordSize(spriteFile.sprites.at(k).dataSize));
  return {bytes.begin() + start, bytes.begin() + start + size};
}

// Two folders are used. folder_ holds only what the command sees, so its exact listing can be
// checked; inputs_ takes the bitmaps that Convert writes.
class ReplaceCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Static.spr converted from a random sheet, the unit's picture and mask
    // from another.
    sheet_.options.hideHealthBar[kIndex] = false;
    // Unit 40's health bar is shown here, so a Run without a choice keeps it shown, and Success()
    // with the default HealthBar{} matches.
    test::WriteBytes(spritePath_, SerializeSpriteFile(Convert(sheet_)));
    test::WriteBitmap(picturePath_, test::CellPicture(unit_.sheet.Pixels(), kIndex));
    test::WriteBitmap(maskPath_, test::CellPicture(*unit_.mask, kIndex));
    // The baseline that ExpectUnchanged and the backup checks compare against.
    original_ = test::ReadBytes(spritePath_);
  }

  // Without a choice the health bar is kept as the file has it.
  CommandOutcome Run(int index = kIndex, std::optional<bool> hide = std::nullopt,
                     std::optional<std::int16_t> height = std::nullopt) {
    // A hide or height of nullopt means no choice: the command then follows the file.
    return RunReplace(spritePath_, index, picturePath_, hide, height, dialogs_);
  }

  // The conversion of sheet, written to the inputs folder.
  SpriteFile Convert(const test::RandomSheet& sheet) const {
    // Writing into inputs_ rather than folder_ keeps the command's folder listing exact. The same
    // file names are overwritten on every call.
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
    // Only the picture comes from unit_'s cell 40. Every other cell keeps sheet_'s pixels, so only
    // record index should differ.
    test::SetCellPicture(after.sheet.Pixels(), index,
                         test::CellPicture(unit_.sheet.Pixels(), kIndex));
    // Without a mask the expected cell gets an all-black 64 × 64 mask. This is what
    // RecordIsTheSheetsForEveryCellHeightAndHealthBar expects once unit_mask.bmp is removed.
    test::SetCellPicture(*after.mask, index,
                         withMask ? test::CellPicture(*unit_.mask, kIndex)
                                  : test::Picture(64, 64, test::kBlack));
    return after;
  }

  // The sprite file of sheet_ with the health bars of hiddenUnits hidden at
  // iconHeight, as convert writes it, then those of patchedUnits hidden at
  // patchedHeight (which convert never does), written to spritePath_.
  Bytes WriteHidden(const std::vector<int>& hiddenUnits, std::int16_t iconHeight,
                    const std::vector<int>& patchedUnits = {},
                    std::int16_t patchedHeight = kDefaultIconHeight) {
    test::RandomSheet sheet = sheet_;
    // Cleared first so that only the units listed are hidden, whatever sheet_ had.
    sheet.options.hideHealthBar.fill(false);
    for (const int unit : hiddenUnits) {
      sheet.options.hideHealthBar[static_cast<std::size_t>(unit)] = true;
    }
    sheet.options.iconHeight = iconHeight;
    SpriteFile spriteFile = Convert(sheet);
    for (const int unit : patchedUnits) {
      // Patching after conversion hides units at a second height. Convert alone always writes one
      // height.
      ApplyHiddenHealthBar(spriteFile.sprites[static_cast<std::size_t>(unit)], patchedHeight);
    }
    Bytes bytes = SerializeSpriteFile(spriteFile);
    test::WriteBytes(spritePath_, bytes);
    // The exact bytes written, used as the baseline for the untouched records.
    return bytes;
  }

  [[nodiscard]] std::string Success(int index = kIndex, HealthBar healthBar = {}) const {
    return "information: " + ReplaceSuccessText(spritePath_, index, healthBar);
  }
  // For example, ErrorBox(p, 53, t) gives "warning: p caused an error (#53):\nt", matching the
  // recorded warning event.
  static std::string ErrorBox(const std::string& source, int number, const std::string& text) {
    return "warning: " + source + " caused an error (#" + std::to_string(number) + "):\n" + text;
  }
  // The folder holds what it held after SetUp, byte for byte.
  void ExpectUnchanged() const {
    // No Static.spr.bak or staged file may be left behind.
    EXPECT_EQ(folder_.Listing(),
              (std::vector<std::string>{"Static.spr", "unit.bmp", "unit_mask.bmp"}));
    EXPECT_EQ(test::ReadBytes(spritePath_), original_);
  }

  test::TempFolder folder_;
  test::TempFolder inputs_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string picturePath_ = folder_.File("unit.bmp");
  std::string maskPath_ = folder_.File("unit_mask.bmp");
  // Fixed seeds, so each run sees the same sheet and unit.
  test::RandomSheet sheet_ = test::MakeRandomSheet(21, true);
  test::RandomSheet unit_ = test::MakeRandomSheet(22, true);
  Bytes original_;
  RecordingDialogs dialogs_;
};

TEST_F(ReplaceCommandTest, WritesTheFileOfTheSheetWithThePictureInTheCell) {
  // A successful run needs no answer because no backup exists yet. The success box comes between
  // "disabled" and "enabled".
  EXPECT_EQ(Run(), CommandOutcome::Succeeded);
  EXPECT_EQ(dialogs_.events, (Events{"disabled", Success(), "enabled"}));
  EXPECT_EQ(ReplaceSuccessText(spritePath_, kIndex, {}),
            "Unit 40 (cell row 4, column 4) of " + spritePath_ +
                " replaced successfully!\nIts health bar is shown.");
  EXPECT_EQ(ReplaceSuccessText(spritePath_, 80, {.hidden = true, .iconHeight = 960}),
            "Unit 80 (cell row 8, column 8) of " + spritePath_ +
                " replaced successfully!\nIts health bar is hidden (unit icon height 960).");

  const Bytes written = test::ReadBytes(spritePath_);
  // The whole file must equal what convert makes of the sheet with the unit in cell 40, and not
  // just the one record.
  EXPECT_EQ(written, SerializeSpriteFile(Convert(SheetWithUnit(kIndex))));
  for (std::size_t k = 0; k < kSpriteCount; ++k) {
    if (k != kIndex) {
      SCOPED_TRACE(k);
      EXPECT_EQ(RecordBytes(written, k), RecordBytes(original_, k));
    }
  }
  // The backup holds the file as it was before the run.
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), original_);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "Static.spr.bak", "unit.bmp",
                                                         "unit_mask.bmp"}));
}

// Hidden or shown, at each height, in the corners and the middle: the record
// is the one the conversion makes for that cell; the others stay. No other
// unit's health bar is hidden, so every height is free.
TEST_F(ReplaceCommandTest, RecordIsTheSheetsForEveryCellHeightAndHealthBar) {
  // With no unit_mask.bmp, the expected cell is converted with a black mask (SheetWithUnit with
  // withMask false).
  fs::remove(maskPath_);
  // No unit is hidden, so no height can conflict with another unit.
  original_ = WriteHidden({}, kDefaultIconHeight);
  // Matches the expected sheet to the file, in which no health bar is hidden.
  sheet_.options.hideHealthBar.fill(false);
  for (const int index : {0, 8, 40, 72, 80}) {
    for (const bool hide : {false, true}) {
      for (const std::int16_t height : {std::int16_t{512}, std::int16_t{1024}}) {
        SCOPED_TRACE(testing::Message()
                     << index << (hide ? " hidden at " : " shown at ") << height);
        // Restored on each pass, so every run starts from the same file.
        test::WriteBytes(spritePath_, original_);
        // The first pass leaves Static.spr.bak behind, so every later run asks the backup question
        // and needs an answer.
        dialogs_.answers = {BackupAnswer::Yes};
        ASSERT_EQ(Run(index, hide, height), CommandOutcome::Succeeded);
        // The last event is "enabled", so the success box is second to last.
        EXPECT_EQ(dialogs_.events.at(dialogs_.events.size() - 2),
                  Success(index, {.hidden = hide, .iconHeight = height}));
        const SpriteFile written = ReadSpriteFile(spritePath_);
        test::RandomSheet expected = SheetWithUnit(index, false);
        expected.options.iconHeight = height;
        const auto slot = static_cast<std::size_t>(index);
        expected.options.hideHealthBar[slot] = hide;
        EXPECT_EQ(written.sprites.at(slot), Convert(expected).sprites[slot]);
        SpriteFile rest = written;
        // Putting the original record back and rebuilding the table must give the original bytes
        // exactly. This proves that nothing outside the slot changed.
        rest.sprites[slot] = ParseSpriteFile(original_, "original").sprites[slot];
        test::CompleteTable(rest);
        EXPECT_EQ(SerializeSpriteFile(rest), original_);
      }
    }
  }
}

// backupReplaced and fileReplaced say whether each file no longer holds its old bytes. succeeded
// chooses the success box over the aborted text.
struct BackupCase {
  const char* name;
  BackupAnswer answer;
  CommandOutcome outcome;
  bool backupReplaced;
  bool fileReplaced;
  bool succeeded;
};

// Its name, for the test names that CTest shows.
void PrintTo(const BackupCase& c, std::ostream* out) {
  *out << c.name;
}

class ReplaceBackupQuestionTest : public ReplaceCommandTest,
                                  public ::testing::WithParamInterface<BackupCase> {};

TEST_P(ReplaceBackupQuestionTest, AnswerDecidesWhatHappensToBothFiles) {
  const BackupCase& c = GetParam();
  const Bytes older = {std::byte{'o'}, std::byte{'l'}, std::byte{'d'}};
  // An older backup exists, so the run must ask before it overwrites it.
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

// Yes replaces both files. No keeps the old backup but still writes the sprite file. Cancel aborts
// and leaves both files as they were.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceBackupQuestionTest,
    ::testing::Values(
        BackupCase{"Yes", BackupAnswer::Yes, CommandOutcome::Succeeded, true, true, true},
        BackupCase{"No", BackupAnswer::No, CommandOutcome::Succeeded, false, true, true},
        BackupCase{"Cancel", BackupAnswer::Cancel, CommandOutcome::Aborted, false, false, false}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST_F(ReplaceCommandTest, MismatchedMaskIsRefusedAndNothingChanges) {
  // A 64 × 65 mask against the 64 × 64 picture gives error 516, named after the mask. The error
  // box comes after "enabled".
  test::WriteBitmap(maskPath_, test::Picture(64, 65, test::kBlack));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", "enabled",
                    ErrorBox(maskPath_, 516, "Image and mask dimensions don't match")}));
  ExpectUnchanged();
}

TEST_F(ReplaceCommandTest, PictureOfAnotherSizeIsRefusedAndNothingChanges) {
  // A picture of the wrong size gives error 519 with both sizes in the text.
  test::WriteBitmap(picturePath_, test::Picture(586, 586));
  EXPECT_EQ(Run(), CommandOutcome::Failed);
  EXPECT_EQ(
      dialogs_.events.back(),
      ErrorBox(picturePath_, 519, "A unit picture must be 64 x 64 pixels; this one is 586 x 586."));
  ExpectUnchanged();
}

// The mask is written as an 8-bit bitmap. The .png picture (518) and the missing picture (53) are
// reported before that, with the picture's name; only a valid picture reaches the mask's error,
// 514.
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
  // Restores the folder to its state after SetUp, so that ExpectUnchanged also checks that no file
  // was left behind.
  fs::remove(named);
  fs::remove(maskPath_);
  test::WriteBitmap(maskPath_, test::CellPicture(*unit_.mask, kIndex));
  ExpectUnchanged();
}

TEST_F(ReplaceCommandTest, DamagedSpriteFileIsRefusedAndNothingChanges) {
  const Bytes truncated(original_.begin(), original_.begin() + 5000);
  // One byte, at 12 + 4 × 405 = 1632, has its low bit flipped while the length stays the same.
  Bytes wrongClosingEntry = original_;
  wrongClosingEntry[12 + 4 * 405] ^= std::byte{1};
  // Damaged files are empty, 100 bytes of 'x', cut at 5000 bytes, or one bit changed. Each must
  // give error 515 and leave both the bytes and the listing unchanged.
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
  // A missing sprite file gives error 53. The listing also shows that no backup or new Static.spr
  // was created.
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
  // Two records only, so index 2 is beyond the file even though a sheet has that cell.
  small.sprites = {test::EmptyRecord(), test::WorkedExampleRecord()};
  test::CompleteTable(small);
  const Bytes smallBytes = SerializeSpriteFile(small);
  test::WriteBytes(spritePath_, smallBytes);

  // The refusal names the unit and the count the file holds.
  EXPECT_EQ(Run(2), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events.back(), ErrorBox(spritePath_, 515,
                                             "Invalid sprite file: it has no unit 2 (it holds 2 "
                                             "units)."));
  EXPECT_EQ(test::ReadBytes(spritePath_), smallBytes);

  EXPECT_EQ(Run(1), CommandOutcome::Succeeded);
  const SpriteFile written = ReadSpriteFile(spritePath_);
  ASSERT_EQ(written.sprites.size(), 2U);
  // Record 0 stays as it was; record 1 becomes cell 1 of the sheet with the unit.
  EXPECT_EQ(written.sprites[0], small.sprites[0]);
  EXPECT_EQ(written.sprites[1], Convert(SheetWithUnit(1)).sprites[1]);
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), smallBytes);
}

TEST_F(ReplaceCommandTest, SpriteFileThatIsAFolderIsNotWrittenOver) {
  fs::remove(spritePath_);
  // A folder at the sprite file's name gives error 75. The folder survives, and no backup is made.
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
  // On Windows a full disk maps to 61, elsewhere access denied maps to 70. Both are checked
  // against the box text for that error.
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
    // Each pass fails only the chosen call, wherever in the run it comes.
    SetFileFaultHook([&](const FileEvent& event) { return event.call == failing ? error : 0; });
    const CommandOutcome outcome = Run();
    // The hook is cleared before the checks, so that a failed EXPECT can't leave faults in place
    // for the next pass.
    SetFileFaultHook({});
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(dialogs_.events.back(), ErrorBox(spritePath_, number, test::ErrorText(error)));
    // Every failing call leaves the original bytes and no staged or backup file.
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
  // 251 + 4 = 255 bytes. Appending ".bak" would give 259, so the name is cut and the backup
  // becomes 251 's' + ".bak".
  const std::string longName = std::string(251, 's') + ".spr";
  const std::string path = folder_.File(longName);
  test::WriteBytes(path, original_);
  EXPECT_EQ(RunReplace(path, kIndex, picturePath_, false, kDefaultIconHeight, dialogs_),
            CommandOutcome::Succeeded);
  const std::string backupName = std::string(251, 's') + ".bak";
  EXPECT_EQ(BackupPathFor(path), folder_.File(backupName));
  EXPECT_EQ(test::ReadBytes(folder_.File(backupName)), original_);
  // A short name simply gets ".bak" appended.
  EXPECT_EQ(BackupPathFor(folder_.File("Static.spr")), folder_.File("Static.spr.bak"));
}

// Names of 250 to 255 bytes: where the cut backup name would be the file's
// own (255 bytes ending in .bak, any letter case), the run refuses before it
// asks or writes anything, naming the file; every other name gets a backup
// of its own.
TEST_F(ReplaceCommandTest, ABackupNameCutToTheLimitIsNeverTheFileItself) {
  // Lengths from 250 up to kLongestName, with two endings that can collide and one that can't.
  for (std::size_t length = 250; length <= kLongestName; ++length) {
    for (const std::string ending : {".bak", ".BAK", ".spr"}) {
      SCOPED_TRACE(testing::Message() << length << " bytes ending in " << ending);
      test::TempFolder folder;
      const std::string path = folder.File(std::string(length - ending.size(), 's') + ending);
      test::WriteBytes(path, original_);
      RecordingDialogs dialogs;
      dialogs.answers = {BackupAnswer::Yes};
      const CommandOutcome outcome =
          RunReplace(path, kIndex, picturePath_, false, kDefaultIconHeight, dialogs);
      // At full length the cut backup name is the 251 's' stem plus ".bak". For a name ending in
      // ".bak" or ".BAK" that is the file itself, letter case apart. A ".spr" name differs.
      const bool itself = length == kLongestName && ending != ".spr";
      if (itself) {
        EXPECT_EQ(outcome, CommandOutcome::Failed);
        // The three events are "disabled", "enabled" and the warning. No backup question comes
        // before the refusal.
        ASSERT_EQ(dialogs.events.size(), 3U);
        EXPECT_TRUE(dialogs.events[2].starts_with("warning: " + path + " caused an error (#75):"))
            << dialogs.events[2];
        EXPECT_EQ(test::ReadBytes(path), original_);
        // Only the sprite file is there: no backup, no staged file.
        EXPECT_EQ(folder.Listing().size(), 1U);
      } else {
        EXPECT_EQ(outcome, CommandOutcome::Succeeded);
        const std::string backup = BackupPathFor(path);
        EXPECT_NE(backup, path);
        EXPECT_EQ(test::ReadBytes(backup), original_);
        EXPECT_NE(test::ReadBytes(path), original_);
        EXPECT_EQ(folder.Listing().size(), 2U);
      }
    }
  }
}

} // namespace
} // namespace tamblor

namespace tamblor {
namespace {

// A sprite file to replace a unit of: units hidden at one height as convert
// writes them, and, when patched is set, units hidden at another height
// (which only a change by hand or another tool makes).
struct HiddenUnits {
  // units are hidden at height, as convert writes them. patched are hidden afterwards at
  // patchedHeight, which gives a file with two heights.
  std::vector<int> units;
  std::int16_t height = kDefaultIconHeight;
  std::vector<int> patched;
  std::int16_t patchedHeight = kDefaultIconHeight;
};

HiddenUnits Hidden(std::vector<int> units, std::int16_t height, std::vector<int> patched = {},
                   std::int16_t patchedHeight = kDefaultIconHeight) {
  return {std::move(units), height, std::move(patched), patchedHeight};
}

const HiddenUnits kNoneHidden = Hidden({}, kDefaultIconHeight);
const HiddenUnits kHiddenAt1024 = Hidden({10, 40, 41}, 1024);
const HiddenUnits kOnlyUnit40At1024 = Hidden({40}, 1024);
// Already at two heights: unit 12 at 512, the others at 1024.
const HiddenUnits kMixed = Hidden({10, 40, 41}, 1024, {12}, 512);

struct HealthBarCase {
  const char* name;
  HiddenUnits file;
  int index;
  std::optional<bool> hide;
  std::optional<std::int16_t> height;
  HealthBar expected;
};

// Its name, for the test names that CTest shows.
void PrintTo(const HealthBarCase& c, std::ostream* out) {
  *out << c.name;
}

class ReplaceHealthBarTest : public ReplaceCommandTest,
                             public ::testing::WithParamInterface<HealthBarCase> {};

// Without a choice the new picture's health bar is what the replaced unit's
// was, at the file's height; a choice overrides either, and the file's other
// units stay byte for byte.
TEST_P(ReplaceHealthBarTest, FollowsTheFileUnlessChosen) {
  const HealthBarCase& c = GetParam();
  // These bytes, rather than original_, are the baseline for the records that must not change.
  const Bytes before =
      WriteHidden(c.file.units, c.file.height, c.file.patched, c.file.patchedHeight);
  ASSERT_EQ(Run(c.index, c.hide, c.height), CommandOutcome::Succeeded) << dialogs_.events.back();
  EXPECT_EQ(dialogs_.events, (Events{"disabled", Success(c.index, c.expected), "enabled"}));

  const Bytes written = test::ReadBytes(spritePath_);
  // The expected record comes straight from the picture and mask files, with the expected health
  // bar.
  const SpriteRecord expected =
      ConvertUnitPicture(picturePath_, maskPath_, c.expected.hidden, c.expected.iconHeight);
  const auto slot = static_cast<std::size_t>(c.index);
  EXPECT_EQ(ReadSpriteFile(spritePath_).sprites.at(slot), expected);
  // A hidden bar makes the record's height the icon height; a shown bar leaves the picture's 64.
  EXPECT_EQ(expected.height, c.expected.hidden ? c.expected.iconHeight : 64);
  for (std::size_t k = 0; k < kSpriteCount; ++k) {
    if (k != slot) {
      SCOPED_TRACE(k);
      EXPECT_EQ(RecordBytes(written, k), RecordBytes(before, k));
    }
  }
}

// HealthBar{} means shown; HiddenAt gives hidden at one height.
constexpr HealthBar kShown{};
constexpr HealthBar HiddenAt(std::int16_t height) {
  return {.hidden = true, .iconHeight = height};
}

// A height given with a shown bar is ignored (KeptShownWithAHeightThatIsNotUsed). Hiding without a
// height takes the height of the first hidden unit in the file, 1024 for kMixed because unit 10
// comes before 12, or 768 when none is hidden. The only hidden unit may move to any height.
INSTANTIATE_TEST_SUITE_P(
    Choices, ReplaceHealthBarTest,
    ::testing::Values(
        HealthBarCase{"KeptHiddenAtTheFilesHeight", kHiddenAt1024, 40, {}, {}, HiddenAt(1024)},
        HealthBarCase{"KeptShown", kHiddenAt1024, 5, {}, {}, kShown},
        HealthBarCase{"KeptShownWithAHeightThatIsNotUsed", kHiddenAt1024, 5, {}, 512, kShown},
        HealthBarCase{"ShowOnAHiddenUnit", kHiddenAt1024, 40, false, {}, kShown},
        HealthBarCase{"ShowWithAnyHeight", kHiddenAt1024, 40, false, 512, kShown},
        HealthBarCase{"HideTakesTheFilesHeight", kHiddenAt1024, 5, true, {}, HiddenAt(1024)},
        HealthBarCase{"HideAtTheFilesHeight", kHiddenAt1024, 5, true, 1024, HiddenAt(1024)},
        HealthBarCase{
            "KeptHiddenAtTheSameHeightChosen", kHiddenAt1024, 41, {}, 1024, HiddenAt(1024)},
        HealthBarCase{"HideWhereNoneIsHiddenTakes768", kNoneHidden, 5, true, {}, HiddenAt(768)},
        HealthBarCase{"HideWhereNoneIsHiddenAtAnyHeight", kNoneHidden, 80, true, 832,
                      HiddenAt(832)},
        HealthBarCase{
            "TheOnlyHiddenUnitMayChangeHeight", kOnlyUnit40At1024, 40, {}, 512, HiddenAt(512)},
        HealthBarCase{"MixedKeepsTheUnitsOwnHeight", kMixed, 12, {}, {}, HiddenAt(512)},
        HealthBarCase{"MixedKeepsTheOthersHeight", kMixed, 40, {}, {}, HiddenAt(1024)},
        HealthBarCase{
            "MixedHideTakesTheFirstHiddenUnitsHeight", kMixed, 5, true, {}, HiddenAt(1024)},
        HealthBarCase{"MixedTakesAHeightItHas", kMixed, 5, true, 512, HiddenAt(512)},
        HealthBarCase{"MixedMadeToAgree", kMixed, 12, {}, 1024, HiddenAt(1024)},
        HealthBarCase{"MixedShown", kMixed, 12, false, {}, kShown}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct RefusalCase {
  const char* name;
  HiddenUnits file;
  int index;
  std::optional<bool> hide;
  std::optional<std::int16_t> height;
  const char* description;
};

// Its name, for the test names that CTest shows.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class ReplaceHeightRefusalTest : public ReplaceCommandTest,
                                 public ::testing::WithParamInterface<RefusalCase> {};

// A height that would leave the file's hidden units at two heights is
// refused before anything is written, saying which units are hidden at
// which height and what would work.
TEST_P(ReplaceHeightRefusalTest, RefusesAndChangesNothing) {
  // The file may already have two heights. The refusal is about the height the run would add.
  const RefusalCase& c = GetParam();
  const Bytes before =
      WriteHidden(c.file.units, c.file.height, c.file.patched, c.file.patchedHeight);
  EXPECT_EQ(Run(c.index, c.hide, c.height), CommandOutcome::Failed);
  EXPECT_EQ(dialogs_.events,
            (Events{"disabled", "enabled", ErrorBox(spritePath_, 520, c.description)}));
  // The bytes and the listing show that nothing was written, not even a backup.
  EXPECT_EQ(test::ReadBytes(spritePath_), before);
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "unit.bmp", "unit_mask.bmp"}));
}

// The list in the text leaves out the unit being replaced (KeptHiddenAtAnotherHeight lists 10, 41)
// and writes runs as ranges, such as 40-41. With kMixed both 512 and 1024 are offered. Where the
// only height in use is 700, no height is offered and the text says to show the bar.
INSTANTIATE_TEST_SUITE_P(
    Choices, ReplaceHeightRefusalTest,
    ::testing::Values(
        RefusalCase{"HideAtAnotherHeight", kHiddenAt1024, 5, true, 512,
                    "The health bar of unit 5 cannot be hidden at icon height 512: units 10, "
                    "40-41 are hidden at 1024, and all hidden units of a sprite file must share "
                    "one height. Hide it at 1024, or show it."},
        RefusalCase{"KeptHiddenAtAnotherHeight",
                    kHiddenAt1024,
                    40,
                    {},
                    768,
                    "The health bar of unit 40 cannot be hidden at icon height 768: units 10, 41 "
                    "are hidden at 1024, and all hidden units of a sprite file must share one "
                    "height. Hide it at 1024, or show it."},
        RefusalCase{"OneOtherUnit", Hidden({3}, 640), 4, true, 960,
                    "The health bar of unit 4 cannot be hidden at icon height 960: unit 3 is "
                    "hidden at 640, and all hidden units of a sprite file must share one height. "
                    "Hide it at 640, or show it."},
        RefusalCase{"MixedAtAThirdHeight", kMixed, 5, true, 768,
                    "The health bar of unit 5 cannot be hidden at icon height 768: unit 12 is "
                    "hidden at 512, units 10, 40-41 at 1024, and all hidden units of a sprite "
                    "file must share one height. Hide it at 512 or 1024, or show it."},
        RefusalCase{"MixedOwnHeightWorksToo", kMixed, 12, true, 640,
                    "The health bar of unit 12 cannot be hidden at icon height 640: units 10, "
                    "40-41 are hidden at 1024, and all hidden units of a sprite file must share "
                    "one height. Hide it at 512 or 1024, or show it."},
        RefusalCase{"NotAnIconHeightElsewhere",
                    Hidden({}, kDefaultIconHeight, {7, 8}, 700),
                    0,
                    true,
                    {},
                    "The health bar of unit 0 cannot be hidden at icon height 768: units 7-8 are "
                    "hidden at 700, and all hidden units of a sprite file must share one height. "
                    "Show its health bar instead."}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace tamblor

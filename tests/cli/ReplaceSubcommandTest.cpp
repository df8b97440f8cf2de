/*
 * Runs tamblor-cli's replace subcommand through RunTamblorCli and checks its exit code, its
 * standard output and error text, and the bytes it leaves on disk. Each test starts from a fixture
 * folder holding the worked-example sprite file, a 64 x 64 picture and a matching mask. Expected
 * records come from ConvertUnitPicture, so the tests check the choices the command makes: which
 * slot it replaces, whether the health bar is hidden and at what height, and what happens to the
 * backup. They also check that any refusal or failure leaves every file as it was.
 */
#include "cli/CliRunner.h"
#include "sheet/UnitPicture.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tamblor {
namespace {

using test::kBlack;
using test::kWhite;
using test::RunTamblorCli;
using Bytes = std::vector<std::byte>;
using Names = std::vector<std::string>;

class ReplaceCliTest : public ::testing::Test {
protected:
  // Picture and mask are both 64 x 64, so they match unless a test overwrites the mask. The two
  // marked pixels give the conversion something other than plain background to encode.
  ReplaceCliTest() {
    test::WriteBytes(spritePath_, original_);
    test::Picture picture(64, 64, kWhite);
    picture.At(30, 40) = kBlack;
    picture.At(31, 40) = test::kPureRed;
    test::WriteBitmap(picturePath_, picture);
    test::Picture mask(64, 64, kBlack);
    mask.At(31, 40) = kWhite;
    test::WriteBitmap(maskPath_, mask);
  }

  // The record the picture gives, from the pure conversion.
  [[nodiscard]] SpriteRecord Expected(bool hide = false, std::int16_t height = 768) const {
    return ConvertUnitPicture(picturePath_, maskPath_, hide, height);
  }

  // folder_ must stay declared first, because members are initialised in declaration order and the
  // paths below call folder_.File.
  test::TempFolder folder_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string picturePath_ = folder_.File("knight.bmp");
  std::string maskPath_ = folder_.File("knight_mask.bmp");
  // The starting bytes: later tests compare against them as the untouched file and as the content
  // a new backup must have.
  Bytes original_ = SerializeSpriteFile(test::WorkedExampleFile());
};

// Unit 40 is cell row 4, column 4: with 9 cells per row, 4 * 9 + 4 = 40, and indexes run 0 to 80.
TEST_F(ReplaceCliTest, ReplacesTheSpriteAndKeepsTheFileAsBackup) {
  const test::CliRun run = RunTamblorCli({"replace", spritePath_, "40", picturePath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Unit 40 (cell row 4, column 4) of " + spritePath_ +
                         " replaced successfully!\nIts health bar is shown.\n");
  EXPECT_EQ(run.err, "");

  SpriteFile expected = test::WorkedExampleFile();
  expected.sprites[40] = Expected();
  // The expected file goes through CompleteTable before serialising, so that the byte comparison
  // below can match what the command wrote.
  test::CompleteTable(expected);
  EXPECT_EQ(test::ReadBytes(spritePath_), SerializeSpriteFile(expected));
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), original_);
  // The listing shows that the command leaves no working file behind, only the file and its one
  // backup.
  EXPECT_EQ(folder_.Listing(),
            (Names{"Static.spr", "Static.spr.bak", "knight.bmp", "knight_mask.bmp"}));
}

TEST_F(ReplaceCliTest, HideAndHeightApplyToThisUnitOnly) {
  const test::CliRun run =
      RunTamblorCli({"replace", "--hide", "--height", "1024", spritePath_, "0", picturePath_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Unit 0 (cell row 0, column 0) of " + spritePath_ +
                         " replaced successfully!\nIts health bar is hidden (unit icon height "
                         "1024).\n");
  const SpriteFile written = ReadSpriteFile(spritePath_);
  EXPECT_EQ(written.sprites[0], Expected(true, 1024));
  EXPECT_EQ(written.sprites[0].height, 1024);
  // Unit 1 stays the empty record, so the options changed only the unit that was named.
  EXPECT_EQ(written.sprites[1], test::EmptyRecord());
}

// options are appended after the positional arguments; hidden and height are what the replaced
// unit must end up with.
struct HealthBarCase {
  std::vector<std::string> options;
  int index;
  bool hidden;
  std::int16_t height;
};

// Unit 0 hidden at 1024 first; then each run starts from that file. Without
// --hide or --show the replaced unit's health bar stays as it was, and the
// height is the file's.
TEST_F(ReplaceCliTest, HealthBarIsKeptUnlessChosen) {
  // Sets up a file in which unit 0 is the only hidden unit, at height 1024.
  ASSERT_EQ(RunTamblorCli({"replace", "--hide", "--height", "1024", spritePath_, "0", picturePath_})
                .exitCode,
            0);
  const Bytes hiddenAt1024 = test::ReadBytes(spritePath_);
  // Traced: with no option, unit 0 keeps hidden at 1024 and unit 80 keeps shown at 768; --show on
  // 0 gives 768. --hide on 80 takes the file's 1024. --height 640 is accepted on 0 because no
  // other hidden unit disagrees.
  for (const HealthBarCase& c : {
           HealthBarCase{{}, 0, true, 1024}, HealthBarCase{{}, 80, false, 768},
           HealthBarCase{{"--height", "512"}, 80, false, 768}, // shown: no height
           HealthBarCase{{"--show"}, 0, false, 768}, HealthBarCase{{"--hide"}, 80, true, 1024},
           HealthBarCase{{"--height", "640"}, 0, true, 640}, // the only hidden unit
       }) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " unit " + std::to_string(c.index));
    // Each case restores the same starting bytes, so one run's result never feeds the next.
    test::WriteBytes(spritePath_, hiddenAt1024);
    // The first run left a backup. Without a terminal, the replace would be cancelled with exit 3,
    // so --backup replace is given here.
    std::vector<std::string> args = {
        "replace", "--backup", "replace", spritePath_, std::to_string(c.index), picturePath_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::CliRun run = RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadSpriteFile(spritePath_).sprites.at(static_cast<std::size_t>(c.index)),
              Expected(c.hidden, c.height));
  }
}

// A height that the file's other hidden units do not share is refused with
// the reason, and nothing is written.
TEST_F(ReplaceCliTest, HeightThatDisagreesWithTheFileIsRefused) {
  ASSERT_EQ(RunTamblorCli({"replace", "--hide", "--height", "1024", spritePath_, "0", picturePath_})
                .exitCode,
            0);
  const Bytes hiddenAt1024 = test::ReadBytes(spritePath_);
  const Bytes backup = test::ReadBytes(spritePath_ + ".bak");
  // Unit 9 hidden at 512 clashes with unit 0 at 1024, giving exit 1 and error #520.
  const test::CliRun run = RunTamblorCli({"replace", "--backup", "replace", "--hide", "--height",
                                          "512", spritePath_, "9", picturePath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, spritePath_ +
                         " caused an error (#520):\nThe health bar of unit 9 cannot be hidden at "
                         "icon height 512: unit 0 is hidden at 1024, and all hidden units of a "
                         "sprite file must share one height. Hide it at 1024, or show it.\n");
  EXPECT_EQ(test::ReadBytes(spritePath_), hiddenAt1024);
  // The backup is also untouched: the refusal comes before any backup is made, even with --backup
  // replace.
  EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), backup);
}

TEST_F(ReplaceCliTest, MismatchedMaskFailsWithItsMessageAndChangesNothing) {
  // Only the mask's width is changed, to 65, so the picture and the mask disagree by one pixel.
  test::WriteBitmap(maskPath_, test::Picture(65, 64, kBlack));
  const test::CliRun run = RunTamblorCli({"replace", spritePath_, "40", picturePath_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            maskPath_ + " caused an error (#516):\nImage and mask dimensions don't match\n" +
                "hint: the mask is 65 x 64 pixels, its picture 64 x 64: save the mask again at "
                "64 x 64\n");
  EXPECT_EQ(test::ReadBytes(spritePath_), original_);
  // No Static.spr.bak appears: the mismatch is found before the backup step.
  EXPECT_EQ(folder_.Listing(), (Names{"Static.spr", "knight.bmp", "knight_mask.bmp"}));
}

TEST_F(ReplaceCliTest, BadArgumentsAreUsageErrors) {
  // Each line is refused with exit 2: missing arguments, an index outside 0 to 80, one that is not
  // a number, an extra path, --height 700, an unknown backup mode, and --hide with --show in
  // either position.
  const std::vector<std::vector<std::string>> cases = {
      {"replace"},
      {"replace", spritePath_, "40"},
      {"replace", spritePath_, "81", picturePath_},
      {"replace", spritePath_, "-1", picturePath_},
      {"replace", spritePath_, "4x", picturePath_},
      {"replace", spritePath_, "40", picturePath_, "extra.bmp"},
      {"replace", "--height", "700", spritePath_, "40", picturePath_},
      {"replace", "--backup", "always", spritePath_, "40", picturePath_},
      {"replace", "--hide", "--show", spritePath_, "40", picturePath_},
      {"replace", spritePath_, "40", picturePath_, "--show", "--hide"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const test::CliRun run = RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Usage: tamblor-cli "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tamblor-cli replace SPRITE_FILE INDEX PICTURE_PATH [--hide | --show] "
                           "[--height N] [--backup MODE]\n"),
              std::string::npos)
        << run.err;
  }
  EXPECT_EQ(test::ReadBytes(spritePath_), original_);
  EXPECT_EQ(folder_.Listing(), (Names{"Static.spr", "knight.bmp", "knight_mask.bmp"}));
  // Beyond the usage text, --hide with --show also gets its own reason as the first line of
  // standard error.
  EXPECT_EQ(RunTamblorCli({"replace", "--hide", "--show", spritePath_, "40", picturePath_})
                .err.rfind("tamblor-cli: --hide excludes --show\n", 0),
            0U);
}

// input is fed to standard input, terminal says whether the run counts as having one, and the last
// two flags say which file the run overwrote.
struct BackupCase {
  std::vector<std::string> options;
  std::string input;
  bool terminal;
  int exitCode;
  bool backupReplaced;
  bool fileReplaced;
};

// With a backup there already, the answer comes from --backup, the
// terminal, or is Cancel without a terminal, as for convert.
TEST_F(ReplaceCliTest, BackupModesAnswerAsForConvert) {
  // One byte that differs from original_, so the test can tell whether the old backup was
  // overwritten.
  const Bytes older = {std::byte{'o'}};
  // Without a terminal or --backup, the run cancels with exit 3. "n" keeps the old backup but
  // still writes the file. An explicit --backup cancel wins over a terminal answer of "y".
  for (const BackupCase& c : {
           BackupCase{{}, "", false, 3, false, false},
           BackupCase{{}, "y\n", true, 0, true, true},
           BackupCase{{}, "n\n", true, 0, false, true},
           BackupCase{{}, "c\n", true, 3, false, false},
           BackupCase{{"--backup", "replace"}, "", false, 0, true, true},
           BackupCase{{"--backup", "keep"}, "", false, 0, false, true},
           BackupCase{{"--backup", "cancel"}, "y\n", true, 3, false, false},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " input '" + c.input + "'");
    test::WriteBytes(spritePath_, original_);
    test::WriteBytes(spritePath_ + ".bak", older);
    std::vector<std::string> args = {"replace", spritePath_, "40", picturePath_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::CliRun run = RunTamblorCli(args, c.input, c.terminal);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(test::ReadBytes(spritePath_ + ".bak"), c.backupReplaced ? original_ : older);
    EXPECT_EQ(test::ReadBytes(spritePath_) != original_, c.fileReplaced);
    // A cancelled run reports its abort on standard output.
    if (c.exitCode == 3) {
      EXPECT_EQ(run.out, "Sprite file creation aborted!\n");
    }
  }
}

TEST_F(ReplaceCliTest, HelpNamesTheArgumentsAndOptions) {
  const test::CliRun run = RunTamblorCli({"replace", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* text : {"SPRITE_FILE", "INDEX", "PICTURE_PATH", "--hide", "--show", "--height",
                           "--backup", "_mask.bmp"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << " in " << run.out;
  }
  // The top-level help must list the subcommand too.
  EXPECT_NE(RunTamblorCli({"--help"}).out.find("replace"), std::string::npos);
}

} // namespace
} // namespace tamblor

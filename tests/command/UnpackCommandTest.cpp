// The unpack command called directly: what it refuses, what it writes and
// what it reports for the front end to print.

#include "command/UnpackCommand.h"
#include "bitmap/BitmapWriter.h"
#include "command/OutputRules.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

// Record 0 the worked example, whose last line has the mask flag; without
// it, no pixel has the flag.
SpriteFile FileWithMask(bool withMask) {
  // With the mask, record 0 is the worked example, whose last line sets the mask flag; without it,
  // record 0 becomes an empty record and the test helper CompleteTable is run over the file.
  SpriteFile spriteFile = test::WorkedExampleFile();
  if (!withMask) {
    spriteFile.sprites[0] = test::EmptyRecord();
    test::CompleteTable(spriteFile);
  }
  return spriteFile;
}

// WriteInput must run before UnpackToSheet; it keeps the sprite file in spriteFile_ so a test can
// compute the expected sheet and mask in memory. The mask path is the sheet's name with _mask
// added.
class UnpackToSheetTest : public ::testing::Test {
protected:
  void WriteInput(bool withMask) {
    spriteFile_ = FileWithMask(withMask);
    test::WriteBytes(spritePath_, SerializeSpriteFile(spriteFile_));
  }

  test::TempFolder folder_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string sheetPath_ = folder_.File("units.bmp");
  std::string maskPath_ = folder_.File("units_mask.bmp");
  SpriteFile spriteFile_;
};

TEST_F(UnpackToSheetTest, WritesTheSheetAndMaskAndReportsTheOptions) {
  WriteInput(true);
  // Unpacking the same file in memory gives the sheet, the mask and the options that UnpackToSheet
  // must match.
  const UnpackResult expected = UnpackSpriteFile(spriteFile_);
  ASSERT_TRUE(expected.unpacked);
  const UnpackOutcome outcome = UnpackToSheet(spritePath_, sheetPath_, false);
  EXPECT_TRUE(outcome.Written());
  EXPECT_EQ(outcome.mask, UnpackedMask::Written);
  EXPECT_EQ(outcome.maskPath, maskPath_);
  EXPECT_EQ(outcome.options.iconHeight, expected.unpacked->options.iconHeight);
  EXPECT_EQ(outcome.options.hideHealthBar, expected.unpacked->options.hideHealthBar);
  // Both files hold exactly the serialised sheet and mask from the in-memory unpack.
  EXPECT_EQ(test::ReadBytes(sheetPath_), SerializeBitmap(expected.unpacked->sheet));
  EXPECT_EQ(test::ReadBytes(maskPath_), SerializeBitmap(*expected.unpacked->mask));
}

// Without force every taken name is a refusal, each with its own text, and
// nothing is written; with force, a mask that is not needed is replaced by
// one that marks nothing.
TEST_F(UnpackToSheetTest, RefusesEveryTakenNameWithoutForce) {
  // maskText is the refusal text for the mask's name, which differs when the file needs no mask.
  struct Case {
    const char* name;
    bool withMask;
    std::string maskText;
  };
  const std::vector<Case> cases = {
      {"mask needed", true, ExistsWithoutForceText("unpack")},
      {"no mask needed", false, kUnneededMaskText},
  };
  const Bytes old = {std::byte{1}, std::byte{2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInput(c.withMask);
    test::WriteBytes(sheetPath_, old);
    test::WriteBytes(maskPath_, old);

    // Both taken names are reported together rather than stopping at the first, and no problem
    // with the sprite file itself is reported.
    const UnpackOutcome refused = UnpackToSheet(spritePath_, sheetPath_, false);
    EXPECT_FALSE(refused.Written());
    EXPECT_TRUE(refused.problems.empty());
    ASSERT_EQ(refused.refusals.size(), 2U);
    // Comparing whole message texts checks the number, the source and the description at once.
    EXPECT_EQ(refused.refusals[0].MessageText(),
              ErrorInfo(58, sheetPath_, ExistsWithoutForceText("unpack")).MessageText());
    EXPECT_EQ(refused.refusals[1].MessageText(),
              ErrorInfo(58, maskPath_, c.maskText).MessageText());
    EXPECT_EQ(test::ReadBytes(sheetPath_), old);
    EXPECT_EQ(test::ReadBytes(maskPath_), old);
    // The refusal left every file as it was and added none.
    EXPECT_EQ(folder_.Listing(),
              (std::vector<std::string>{"Static.spr", "units.bmp", "units_mask.bmp"}));

    // With force the same call writes. When no mask is needed, the old mask is replaced by
    // BlankMask, so it cannot go on marking pixels.
    const UnpackOutcome forced = UnpackToSheet(spritePath_, sheetPath_, true);
    EXPECT_TRUE(forced.Written());
    EXPECT_EQ(forced.mask, c.withMask ? UnpackedMask::Written : UnpackedMask::MarksNone);
    if (!c.withMask) {
      EXPECT_EQ(test::ReadBytes(maskPath_), SerializeBitmap(BlankMask()));
    }
  }
}

// With no mask needed and nothing at the mask's name, no mask file is made and the outcome reports
// None.
TEST_F(UnpackToSheetTest, NoMaskAndNoFileAtItsNameWritesTheSheetAlone) {
  WriteInput(false);
  const UnpackOutcome outcome = UnpackToSheet(spritePath_, sheetPath_, false);
  EXPECT_TRUE(outcome.Written());
  EXPECT_EQ(outcome.mask, UnpackedMask::None);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "units.bmp"}));
}

// Neither the sheet's name nor the mask's may be the sprite file itself:
// without force the name is refused as taken, with it as the input.
TEST_F(UnpackToSheetTest, NeverWritesOverTheSpriteFile) {
  // The input is put at the sheet's name or at the mask's name. Without force it is refused as a
  // taken name; with force the call throws kSheetIsInputText. In both cases the input's bytes and
  // the folder's listing stay unchanged.
  for (const std::string name : {"units.bmp", "units_mask.bmp"}) {
    SCOPED_TRACE(name);
    const test::TempFolder folder;
    const std::string input = folder.File(name);
    const Bytes bytes = SerializeSpriteFile(FileWithMask(false));
    test::WriteBytes(input, bytes);

    const UnpackOutcome refused = UnpackToSheet(input, folder.File("units.bmp"), false);
    ASSERT_EQ(refused.refusals.size(), 1U);
    EXPECT_EQ(refused.refusals[0].Number(), platform_errors::kFileExists);
    EXPECT_EQ(refused.refusals[0].Source(), input);
    try {
      (void)UnpackToSheet(input, folder.File("units.bmp"), true);
      ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), platform_errors::kPathFileAccessError);
      EXPECT_EQ(error.Source(), input);
      EXPECT_EQ(error.Description(), kSheetIsInputText);
    }
    EXPECT_EQ(test::ReadBytes(input), bytes);
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{name});
  }
}

// Record 10 is replaced by test::EmptyRecord(700), which the sheet cannot hold. Even with force
// nothing is written, and the single problem names sprite 10.
TEST_F(UnpackToSheetTest, AFileASheetCannotHoldGivesItsProblemsAndWritesNothing) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  spriteFile.sprites[10] = test::EmptyRecord(700);
  test::CompleteTable(spriteFile);
  test::WriteBytes(spritePath_, SerializeSpriteFile(spriteFile));
  const UnpackOutcome outcome = UnpackToSheet(spritePath_, sheetPath_, true);
  EXPECT_FALSE(outcome.Written());
  ASSERT_EQ(outcome.problems.size(), 1U);
  EXPECT_EQ(outcome.problems[0].sprite, 10);
  EXPECT_EQ(folder_.Listing(), std::vector<std::string>{"Static.spr"});
}

} // namespace
} // namespace tamblor

// What tamblor-cli adds to a refused picture: one "hint: " line after the
// error, which stays word for word; and the note about a mask named in
// another letter case.

#include "cli/CliRunner.h"
#include "cli/TerminalDialogs.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/CurrentFolder.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {
namespace {

using test::CliRun;
using test::RunTamblorCli;
using Bytes = std::vector<std::byte>;

// Error texts that the checks expect word for word in front of the hint line.
constexpr const char* kInvalidText = "Invalid bitmap file";
constexpr const char* kNotTrueColorText = "Not a true color bitmap";
constexpr const char* kNotUnitsText = "File is not a valid (24-bit) Test of Time units bitmap.";
constexpr const char* kNotBmpNameText =
    "Tamblor only accepts bitmaps with the .bmp file extension.";

using test::FromText;

// A bitmap file of the length that bits per pixel give it, as an editor
// saves it: rows padded to whole 32-bit words, a palette below 16 bits.
Bytes Bitmap(std::int32_t width, std::int32_t height, std::int16_t bits = 24) {
  // A 24-bit picture is encoded by the test support; the other depths are assembled by hand below.
  if (bits == 24) {
    return test::EncodeBitmap(test::Picture(width, height, test::kWhite));
  }
  // Each row is rounded up to whole 4-byte words. For example, 586 pixels at 8 bits gives (4688 +
  // 31) / 32 * 4 = 588 bytes, and at 32 bits gives 2344 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  // Depths below 16 bits carry a palette of 4 bytes per entry, which is 1024 bytes for 8 bits; 16
  // and 32 bits carry none.
  const std::size_t paletteBytes = bits < 16 ? std::size_t{4} << static_cast<unsigned>(bits) : 0;
  const std::size_t rowsStart = 54 + paletteBytes;
  // The pixel bytes are only filler; every header byte is overwritten below.
  Bytes bytes(rowsStart + rowBytes * static_cast<std::size_t>(height), std::byte{0x55});
  bytes[0] = std::byte{'B'};
  bytes[1] = std::byte{'M'};
  // The header fields of the BMP layout: the file length, a reserved zero, where the rows start,
  // the 40-byte info header, width, height, one plane and the bit depth.
  test::PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()));
  test::PutInt32(bytes, 6, 0);
  test::PutInt32(bytes, 10, static_cast<std::int32_t>(rowsStart));
  test::PutInt32(bytes, 14, 40);
  test::PutInt32(bytes, 18, width);
  test::PutInt32(bytes, 22, height);
  test::PutInt16(bytes, 26, 1);
  test::PutInt16(bytes, 28, bits);
  // The rest of the info header, compression included, is zero.
  for (std::size_t i = 30; i < 54; ++i) {
    bytes[i] = std::byte{0};
  }
  return bytes;
}

// A negative height in a BMP header marks rows stored top to bottom.
Bytes TopDownSheet() {
  Bytes bytes = Bitmap(586, 586);
  test::PutInt32(bytes, 22, -586);
  return bytes;
}

// A 24-bit 586 x 586 sheet is 54 + 1760 * 586 = 1031414 bytes long; dropping 1000 leaves the
// 1030414 that the hint reports.
Bytes CutSheet() {
  Bytes bytes = Bitmap(586, 586);
  bytes.resize(bytes.size() - 1000);
  return bytes;
}

// err as the error's text word for word, then one hint line that holds hint.
void ExpectErrorAndHint(const CliRun& run, const ErrorInfo& error, const std::string& hint) {
  // A refused picture is a failure, so the exit code is 1.
  EXPECT_EQ(run.exitCode, 1);
  const std::string message = error.MessageText() + "\n";
  // This is an assertion because the rest of the checks slice standard error at the message's
  // length.
  ASSERT_EQ(run.err.substr(0, message.size()), message) << run.err;
  const std::string rest = run.err.substr(message.size());
  EXPECT_EQ(rest.rfind("hint: ", 0), 0U) << rest;
  EXPECT_NE(rest.find(hint), std::string::npos) << rest;
  // The hint must be exactly one line: its only newline is the last character.
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "one line: " << rest;
}

// Each test gets a fresh folder, with the sheet's path and the mask path that goes with it.
class HintTest : public ::testing::Test {
protected:
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  std::string maskPath_ = folder_.File("units_mask.bmp");
};

TEST_F(HintTest, ConvertRefusalsOfASheetOrMaskEndWithAHint) {
  struct Case {
    const char* name;
    Bytes sheet;
    std::optional<Bytes> mask;
    std::int32_t number;
    const char* description;
    std::string hint;
  };
  using namespace std::string_literals;
  const std::string sheetSize = "; a units sheet needs at least 586 x 586";
  // The bit depths, sizes and lengths in the hints follow from how Bitmap, TopDownSheet and
  // CutSheet build their bytes.
  const Case cases[] = {
      // A 32-bit sheet is long enough to pass the length test: the reader refuses it.
      {"32 bits", Bitmap(586, 586, 32), std::nullopt, 514, kNotTrueColorText,
       "the bitmap has 32 bits per pixel"},
      // Fewer bytes than a 24-bit sheet: the length test comes first.
      {"16 bits", Bitmap(586, 586, 16), std::nullopt, 517, kNotUnitsText,
       "the bitmap has 16 bits per pixel"},
      {"8 bits", Bitmap(586, 586, 8), std::nullopt, 517, kNotUnitsText,
       "the bitmap has 8 bits per pixel"},
      {"too small", Bitmap(300, 300), std::nullopt, 517, kNotUnitsText,
       "the picture is 300 x 300 pixels" + sheetSize},
      {"PNG", FromText("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s), std::nullopt, 517, kNotUnitsText,
       "the file is a PNG picture, not a bitmap"},
      {"empty", {}, std::nullopt, 517, kNotUnitsText, "the file is empty (0 bytes)"},
      {"text", FromText("units sheet\n"), std::nullopt, 517, kNotUnitsText,
       "the file holds text (it starts \"units sheet\")"},
      {"top-down", TopDownSheet(), std::nullopt, 513, kInvalidText, "top-down"},
      {"cut short", CutSheet(), std::nullopt, 513, kInvalidText,
       "the header says the file is 1031414 bytes long, but it is 1030414"},
      {"8-bit mask", Bitmap(586, 586), Bitmap(586, 586, 8), 517, kNotUnitsText,
       "the bitmap has 8 bits per pixel"},
  };
  // The mask of an earlier case is removed, so only a case that sets one has a mask.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(unitsPath_, c.sheet);
    std::filesystem::remove(maskPath_);
    if (c.mask) {
      test::WriteBytes(maskPath_, *c.mask);
    }
    const CliRun run = RunTamblorCli({"convert", unitsPath_});
    // When the mask is the file at fault, the error names the mask's path instead of the sheet's.
    const ErrorInfo error(c.number, c.mask ? maskPath_ : unitsPath_, c.description);
    ExpectErrorAndHint(run, error, c.hint);
    EXPECT_EQ(run.out, "");
    // check reads the sheet as convert does, and says the same.
    const CliRun check = RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(check.err, run.err);
  }
}

TEST_F(HintTest, ReplaceRefusalsOfAUnitPictureEndWithAHint) {
  const std::string spritePath = folder_.File("Static.spr");
  test::WriteBytes(spritePath, SerializeSpriteFile(test::WorkedExampleFile()));
  // The mask's picture is found in another letter case of ".bmp", as
  // MaskPathFor names the mask of "knight.BMP" "knight_mask.bmp".
  const std::string picturePath = folder_.File("knight.BMP");
  const std::string maskPath = folder_.File("knight_mask.bmp");
  struct Case {
    const char* name;
    Bytes picture;
    std::optional<Bytes> mask;
    ErrorInfo error;
    std::string hint;
  };
  // Each case names the whole error, since replace refuses a unit picture with its own numbers and
  // texts.
  const Case cases[] = {
      {"32 x 32",
       Bitmap(32, 32),
       std::nullopt,
       {519, picturePath, "A unit picture must be 64 x 64 pixels; this one is 32 x 32."},
       "the picture is 32 x 32 pixels; a unit picture must be exactly 64 x 64"},
      {"32 bits",
       Bitmap(64, 64, 32),
       std::nullopt,
       {514, picturePath, kNotTrueColorText},
       "the bitmap has 32 bits per pixel"},
      {"empty", {}, std::nullopt, {513, picturePath, kInvalidText}, "the file is empty"},
      {"mask of another size",
       Bitmap(64, 64),
       Bitmap(32, 48),
       {516, maskPath, "Image and mask dimensions don't match"},
       "the mask is 32 x 48 pixels, its picture 64 x 64"},
  };
  // As above, the mask is cleared between cases so that only "mask of another size" has one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(picturePath, c.picture);
    std::filesystem::remove(maskPath);
    if (c.mask) {
      test::WriteBytes(maskPath, *c.mask);
    }
    // Index 40 lies inside the 0 to 80 range, so only the picture can be refused.
    const CliRun run = RunTamblorCli({"replace", spritePath, "40", picturePath});
    ExpectErrorAndHint(run, c.error, c.hint);
  }
}

// A picture refused for its format, which to-bmp reads, gets the command
// line that rewrites it as a 24-bit bitmap.
TEST_F(HintTest, PictureOfAnotherFormatGetsTheToBmpCommandLine) {
  // The bytes are a bitmap, but the .png name alone is refused (518); the hint then carries the
  // to-bmp command line.
  test::WriteBytes(folder_.File("units.png"), Bitmap(10, 10, 32));
  // Named like the mask in another case, but convert refuses the name first.
  test::WriteBytes(folder_.File("Units_Mask.bmp"), Bitmap(10, 10, 32));
  const std::string pngPath = folder_.File("units.png");
  const CliRun png = RunTamblorCli({"convert", pngPath});
  ExpectErrorAndHint(png, ErrorInfo(518, pngPath, kNotBmpNameText),
                     ": " + ToBmpCommandLine(pngPath) + "\n");
  // Because the name is refused first, no note about the mask in another letter case is printed.
  EXPECT_EQ(png.err.find("note: "), std::string::npos) << png.err;

  // The odd-case mask is removed so the next convert meets no mask note either.
  std::filesystem::remove(folder_.File("Units_Mask.bmp"));
  test::WriteBytes(unitsPath_, Bitmap(586, 586, 32));
  // A sheet refused for its depth gets both the depth hint and, at the end of that line, the
  // to-bmp command line.
  const CliRun deep = RunTamblorCli({"convert", unitsPath_});
  ExpectErrorAndHint(deep, ErrorInfo(514, unitsPath_, kNotTrueColorText),
                     "the bitmap has 32 bits per pixel");
  EXPECT_TRUE(deep.err.ends_with(": " + ToBmpCommandLine(unitsPath_) + "\n")) << deep.err;
}

TEST_F(HintTest, OtherErrorsGetNoHint) {
  // Errors that name no file, or are about no picture.
  test::WriteBytes(unitsPath_, Bitmap(10, 10, 32));
  // No hint is given for an error that names no file, one about a sprite file, or one with an
  // empty path. Only the last call, on a real 32-bit picture, yields a hint.
  EXPECT_EQ(FailureHint({514, kNoFile, kNotTrueColorText}), std::nullopt);
  EXPECT_EQ(FailureHint({515, unitsPath_, "Invalid sprite file"}), std::nullopt);
  EXPECT_EQ(FailureHint({514, "", kNotTrueColorText}), std::nullopt);
  EXPECT_NE(FailureHint({514, unitsPath_, kNotTrueColorText}), std::nullopt);
}

// A file typed as the program's name is a file like any other.
TEST_F(HintTest, AFileNamedAsTheProgramGetsItsHint) {
  // Moves into the folder, so that the relative name kProgramTitle refers to a file there.
  const test::CurrentFolderScope inFolder(folder_.Path());
  test::WriteBytes(kProgramTitle, Bitmap(586, 586, 32));
  const ErrorInfo refused(514, kProgramTitle, kNotTrueColorText);
  // The path equals the program's title, yet the error still counts as naming a file.
  EXPECT_TRUE(refused.NamesFile());
  const std::optional<std::string> hint = FailureHint(refused);
  ASSERT_TRUE(hint.has_value());
  EXPECT_NE(hint->find("32 bits per pixel"), std::string::npos) << *hint;
}

// The conversion reports a missing sheet from the program's title, without
// its path: the hint names it.
TEST_F(HintTest, MissingSheetIsNamedByTheHint) {
  struct Case {
    const char* what;
    std::string path;
    std::string hint;
  };
  // Both a missing file and a missing folder get the same hint with the full path given.
  std::vector<Case> cases = {
      {"no such file", folder_.File("gone.bmp"),
       "hint: there is no file \"" + folder_.File("gone.bmp") +
           "\": check its name and its folder"},
      {"no such folder", folder_.File("gone/units.bmp"),
       "hint: there is no file \"" + folder_.File("gone/units.bmp") +
           "\": check its name and its folder"},
  };
#ifndef _WIN32 // Windows' file systems ignore letter case: the file is found
  // On a file system that tells letter case apart, only the wrongly cased name exists, so the hint
  // offers it.
  test::WriteBytes(folder_.File("Knights.BMP"), Bitmap(10, 10, 32));
  cases.push_back({"named in another letter case", folder_.File("knights.bmp"),
                   "hint: there is no file \"" + folder_.File("knights.bmp") +
                       "\", but there is \"" + folder_.File("Knights.BMP") +
                       "\", named in another letter case, which this system tells apart: give "
                       "that name, or rename the file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = RunTamblorCli({"convert", c.path});
    EXPECT_EQ(run.exitCode, 1);
    // The error itself starts with the program's title rather than the path; only the hint names
    // the file.
    const std::string start = std::string(kProgramTitle) + " caused an error (#";
    EXPECT_EQ(run.err.rfind(start, 0), 0U) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n" + c.hint + "\n")) << run.err;
  }
}

TEST_F(HintTest, TerminalErrorBoxEndsWithTheHintOfItsError) {
  test::WriteBytes(unitsPath_, Bitmap(10, 10, 32));
  const ErrorInfo error(514, unitsPath_, kNotTrueColorText);
  const std::optional<std::string> hint = FailureHint(error);
  ASSERT_TRUE(hint.has_value());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  // The empty input and the Cancel backup mode leave no question to answer; only ShowError's
  // output matters here.
  TerminalDialogs dialogs(BackupMode::Cancel, in, out, err);

  // ShowError writes the error's text and then its hint line to the error stream, and nothing to
  // standard output.
  dialogs.ShowError(error);
  EXPECT_EQ(err.str(), error.MessageText() + "\nhint: " + *hint + "\n");
  EXPECT_EQ(out.str(), "");

  // Only an error brings a hint: a warning's text is shown as it stands,
  // even one that reads like that error's box.
  err.str("");
  // ShowMessage adds no hint, even for text equal to an error box.
  dialogs.ShowMessage(MessageIcon::Warning, error.MessageText());
  EXPECT_EQ(err.str(), error.MessageText() + "\n");
}

class MaskCaseTest : public HintTest {
protected:
  // Before each test, units.bmp is written from a UnitsSheet with one Cell entry set to black.
  void SetUp() override {
    test::UnitsSheet sheet;
    sheet.Cell(3, 10, 10) = test::kBlack;
    test::WriteBitmap(unitsPath_, sheet.Pixels());
  }
  [[nodiscard]] Bytes Output() const { return test::ReadBytes(folder_.File("Static.spr")); }
};

TEST_F(MaskCaseTest, MaskInAnotherLetterCaseIsNotedAndNotUsed) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file systems ignore letter case: such a mask is the mask";
#else
  // The expected output is generated with no mask path, for comparison with the run that finds
  // Units_Mask.bmp.
  const Bytes withoutMask = SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", {}));
  test::WriteBitmap(folder_.File("Units_Mask.bmp"), test::Picture(586, 586, test::kWhite));
  const CliRun run = RunTamblorCli({"convert", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "note: Units_Mask.bmp differs from the mask's name units_mask.bmp only in "
                     "letter case and is not used; rename it to use it\n");
  // Standard output reports success with no earlier file, as the folder held no Static.spr before.
  EXPECT_EQ(run.out, ConvertSuccessText(folder_.File("Static.spr"), "", EarlierFile::None,
                                        folder_.File("Static.spr.bak")) +
                         "\n");
  // The mask named in another letter case changed nothing in the sprite file.
  EXPECT_EQ(Output(), withoutMask);
#endif
}

TEST_F(MaskCaseTest, NoNoteWhenTheMaskHasItsName) {
  // The correctly named white mask is written first, so the expected bytes use it.
  const Bytes withMask = [&] {
    test::WriteBitmap(maskPath_, test::Picture(586, 586, test::kWhite));
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, maskPath_, {}));
  }();
#ifndef _WIN32
  // A black mask under an upper-case name sits beside the proper one. Windows treats the two names
  // as the same file, so there it is not written.
  test::WriteBitmap(folder_.File("UNITS_MASK.BMP"), test::Picture(586, 586, test::kBlack));
#endif
  const CliRun run = RunTamblorCli({"convert", "--backup", "replace", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // The output matches the white mask, so the upper-case one was neither used nor noted.
  EXPECT_EQ(Output(), withMask);
}

} // namespace
} // namespace tamblor

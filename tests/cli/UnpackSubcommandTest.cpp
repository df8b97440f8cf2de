#include "cli/UnpackSubcommand.h"
#include "bitmap/BitmapWriter.h"
#include "cli/CliRunner.h"
#include "cli/RebuildLine.h"
#include "command/MaskLookup.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/UnpackSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/CurrentFolder.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::CliRun;

// The words a POSIX shell makes of line: blanks separate, '…' keeps its
// text as it is, a backslash outside quotes keeps the next character.
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) {
        words.push_back(word);
        word.clear();
        inWord = false;
      }
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) {
        throw std::invalid_argument("unterminated quote");
      }
      word += line.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) {
    words.push_back(word);
  }
  return words;
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  if (!trimmed.empty() && trimmed.back() == '\n') {
    trimmed.pop_back();
  }
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

#ifdef _WIN32
// The words cmd.exe and the C runtime make of a line without %: blanks
// outside double quotes separate, quotes toggle (paths hold no backslash
// before a quote here).
std::vector<std::string> WindowsWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : line) {
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) {
        words.push_back(word);
        word.clear();
        inWord = false;
      }
      continue;
    }
    inWord = true;
    if (c == '"') {
      quoted = !quoted;
    } else {
      word += c;
    }
  }
  if (inWord) {
    words.push_back(word);
  }
  return words;
}
#endif

// Runs a printed command line as the platform's shell would hand it to
// tamblor-cli.
CliRun RunPrinted(const std::string& line) {
#ifdef _WIN32
  std::vector<std::string> words = WindowsWords(line);
#else
  std::vector<std::string> words = ShellWords(line);
#endif
  if (words.empty() || words.front() != "tamblor-cli") {
    throw std::invalid_argument("not a tamblor-cli command: " + line);
  }
  words.erase(words.begin());
  return test::RunTamblorCli(words);
}

TEST(ShellWordsTest, SplitsAsAShellDoes) {
  EXPECT_EQ(ShellWords("a 'b c'  'it'\\''s' x\\ y"),
            (std::vector<std::string>{"a", "b c", "it's", "x y"}));
}

class UnpackCommandTest : public ::testing::Test {
protected:
  // Writes the sprite file the conversion makes of a random sheet into
  // the sprites folder; returns its bytes.
  std::vector<std::byte> MakeSpriteFile(std::uint32_t seed, bool withMask,
                                        std::int16_t iconHeight) {
    test::RandomSheet random = test::MakeRandomSheet(seed, withMask);
    random.options.iconHeight = iconHeight;
    random.options.hideHealthBar[0] = true;
    const std::string sheetPath = (sprites_.Path() / "original.bmp").string();
    test::WriteBitmap(sheetPath, random.sheet.Pixels());
    std::string maskPath;
    if (random.mask) {
      maskPath = MaskPathFor(sheetPath);
      test::WriteBitmap(maskPath, *random.mask);
    }
    std::vector<std::byte> bytes =
        SerializeSpriteFile(GenerateSpriteFile(sheetPath, maskPath, random.options));
    test::WriteBytes(spritePath_, bytes);
    return bytes;
  }

  CliRun Unpack(const std::string& unitsPath, bool force = false) const {
    std::vector<std::string> args = {"unpack", spritePath_, unitsPath};
    if (force) {
      args.emplace_back("--force");
    }
    return test::RunTamblorCli(args);
  }

  test::TempFolder sprites_;
  std::string spritePath_ = sprites_.File("Static.spr");
  test::TempFolder out_;
  std::string unitsPath_ = out_.File("units.bmp");
  std::string maskPath_ = out_.File("units_mask.bmp");
};

// Unpack, then run the printed command: the same sprite file, byte for byte,
// with a name that needs quoting.
TEST_F(UnpackCommandTest, ThePrintedCommandRebuildsTheSameFile) {
  for (const bool withMask : {true, false}) {
    SCOPED_TRACE(withMask ? "with mask" : "without mask");
    const std::vector<std::byte> original = MakeSpriteFile(withMask ? 3 : 4, withMask, 640);
    const test::TempFolder folder;
    const std::string unitsPath = folder.File("my units' sheet.bmp");
    const CliRun unpacked = Unpack(unitsPath);
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_EQ(unpacked.err, "");
    EXPECT_NE(unpacked.out.find("Wrote the units sheet " + unitsPath), std::string::npos);
    EXPECT_EQ(fs::exists(MaskPathFor(unitsPath)), withMask);
    const std::string command = LastLine(unpacked.out);
    EXPECT_NE(command.find("--height 640 --hide 0"), std::string::npos) << command;
    EXPECT_NE(command.find(ShellQuoted(unitsPath)), std::string::npos) << command;

    const CliRun converted = RunPrinted(command);
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")), original);
  }
}

TEST_F(UnpackCommandTest, APathThatLooksLikeAnOptionIsStillAPath) {
  MakeSpriteFile(8, false, 768);
  const test::CurrentFolderScope inOutput(out_.Path());
  const CliRun unpacked = test::RunTamblorCli({"unpack", spritePath_, "--", "-units.bmp"});
  const CliRun converted = RunPrinted(LastLine(unpacked.out));
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
  EXPECT_TRUE(LastLine(unpacked.out).ends_with(" -- " + ShellQuoted("-units.bmp"))) << unpacked.out;
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(test::ReadBytes(out_.File("Static.spr")), test::ReadBytes(spritePath_));
}

struct Existing {
  std::string name;
  bool withMask;   // whether the sprite file has mask flags
  bool sheetThere; // files already at the two names
  bool maskThere;

  friend void PrintTo(const Existing& value, std::ostream* out) { *out << value.name; }
};

class UnpackExistingTest : public UnpackCommandTest,
                           public ::testing::WithParamInterface<Existing> {};

// Without --force nothing is replaced and nothing written; with it both
// are written, and a mask that is not needed marks nothing.
TEST_P(UnpackExistingTest, ReplacesOnlyWithForce) {
  const Existing& existing = GetParam();
  const std::vector<std::byte> original = MakeSpriteFile(11, existing.withMask, 832);
  const std::vector<std::byte> old = {std::byte{1}, std::byte{2}};
  if (existing.sheetThere) {
    test::WriteBytes(unitsPath_, old);
  }
  if (existing.maskThere) {
    test::WriteBytes(maskPath_, old);
  }
  const std::vector<std::string> before = out_.Listing();

  const CliRun refused = Unpack(unitsPath_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.find(unitsPath_ + " caused an error (#58)") != std::string::npos,
            existing.sheetThere)
      << refused.err;
  EXPECT_EQ(refused.err.find(maskPath_ + " caused an error (#58)") != std::string::npos,
            existing.maskThere)
      << refused.err;
  if (existing.maskThere && !existing.withMask) {
    EXPECT_NE(refused.err.find("convert would read this file as the sheet's mask"),
              std::string::npos);
  }
  EXPECT_EQ(out_.Listing(), before);
  for (const std::string& path : {unitsPath_, maskPath_}) {
    if (fs::exists(path)) {
      EXPECT_EQ(test::ReadBytes(path), old) << path;
    }
  }

  const CliRun forced = Unpack(unitsPath_, true);
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  if (existing.maskThere && !existing.withMask) {
    EXPECT_NE(forced.out.find("Wrote a mask that marks nothing over " + maskPath_),
              std::string::npos);
  }
  EXPECT_EQ(fs::exists(maskPath_), existing.withMask || existing.maskThere);
  const CliRun converted = RunPrinted(LastLine(forced.out));
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(test::ReadBytes(out_.File("Static.spr")), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpackExistingTest,
                         ::testing::Values(Existing{"Sheet", true, true, false},
                                           Existing{"Mask", true, false, true},
                                           Existing{"Both", true, true, true},
                                           Existing{"UnneededMask", false, false, true},
                                           Existing{"SheetAndUnneededMask", false, true, true}),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST_F(UnpackCommandTest, TheSpriteFileItselfIsNeverReplaced) {
  MakeSpriteFile(12, false, 768);
  const std::string bmpNamed = sprites_.File("Static.bmp");
  fs::rename(spritePath_, bmpNamed);
  const CliRun run = test::RunTamblorCli({"unpack", bmpNamed, bmpNamed, "--force"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(bmpNamed + " caused an error (#75)"), std::string::npos) << run.err;
  EXPECT_EQ(sprites_.Listing(), (std::vector<std::string>{"Static.bmp", "original.bmp"}));
}

TEST_F(UnpackCommandTest, ADamagedFileIsRefusedAndNothingWritten) {
  std::vector<std::byte> bytes = MakeSpriteFile(13, true, 768);
  bytes.resize(bytes.size() - 1);
  test::WriteBytes(spritePath_, bytes);
  const CliRun run = Unpack(unitsPath_);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(spritePath_ + " caused an error (#515):\n", 0), 0U) << run.err;
  EXPECT_EQ(out_.Listing(), std::vector<std::string>{});
}

TEST_F(UnpackCommandTest, AFileASheetCannotHoldIsRefusedWithEveryReason) {
  SpriteFile spriteFile = test::WorkedExampleFile();
  spriteFile.sprites[10] = test::EmptyRecord(700);
  spriteFile.sprites[20].top = -5;
  spriteFile.sprites[20].bottom = -4;
  spriteFile.sprites[20].rows = {SpriteRow{0, 2, {0x1234}}};
  spriteFile.sprites[20].dataSize = 20;
  test::CompleteTable(spriteFile);
  test::WriteBytes(spritePath_, SerializeSpriteFile(spriteFile));
  const CliRun run = Unpack(unitsPath_, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(spritePath_ + " cannot be unpacked into a units sheet", 0), 0U);
  EXPECT_NE(run.err.find("\nunit 10 (row 1, column 1): 700 lines tall"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\nunit 20 (row 2, column 2): 1 drawn pixel lies outside"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(out_.Listing(), std::vector<std::string>{});
}

TEST_F(UnpackCommandTest, TheSheetMustBeNamedBmp) {
  MakeSpriteFile(14, false, 768);
  const CliRun run = Unpack(out_.File("units.png"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("(#518)"), std::string::npos) << run.err;
  EXPECT_EQ(out_.Listing(), std::vector<std::string>{});
}

// A usage error shows the synopsis of its own command only.
TEST_F(UnpackCommandTest, UsageErrorsShowTheirOwnCommand) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
    const char* notShown;
  };
  const std::vector<Case> cases = {
      {{"unpack", "Static.spr"},
       "Usage: tamblor-cli unpack SPRITE_FILE UNITS_PATH [--force]\n"
       "Run 'tamblor-cli unpack --help' for more.\n",
       "tamblor-cli template"},
      {{"template"},
       "Usage: tamblor-cli template UNITS_PATH\nRun 'tamblor-cli template --help' for more.\n",
       "tamblor-cli unpack"},
      {{"template", "a.bmp", "--force"},
       "Usage: tamblor-cli template UNITS_PATH\n",
       "tamblor-cli unpack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = test::RunTamblorCli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(c.notShown), std::string::npos) << run.err;
  }
  EXPECT_EQ(out_.Listing(), std::vector<std::string>{});
}

// A sheet unpacked from any sprite file passes check: its grid is in place,
// its mask is the sheet's size, and no pixel but the transparent word turns
// transparent. Its units' holes are notes, which fail only --strict.
TEST_F(UnpackCommandTest, EveryUnpackedSheetPassesCheck) {
  bool anyNote = false;
  for (std::uint32_t seed = 20; seed < 26; ++seed) {
    SCOPED_TRACE(seed);
    MakeSpriteFile(seed, seed % 2 == 0, 768);
    ASSERT_EQ(Unpack(unitsPath_, true).exitCode, 0);
    const CliRun checked = test::RunTamblorCli({"check", unitsPath_});
    EXPECT_EQ(checked.exitCode, 0) << checked.out;
    EXPECT_EQ(checked.out.find("error: "), std::string::npos) << checked.out;
    anyNote = anyNote || checked.out.find("\nnote: ") != std::string::npos;
  }
  EXPECT_TRUE(anyNote) << "no sheet had a hole: the notes went untested";
}

TEST_F(UnpackCommandTest, TemplateConvertsIntoEightyOneEmptySprites) {
  const CliRun written = test::RunTamblorCli({"template", unitsPath_});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_NE(written.out.find("Wrote the blank units sheet " + unitsPath_), std::string::npos);
  EXPECT_NE(written.out.find("magenta (255, 0, 255), the key colour"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(unitsPath_), SerializeBitmap(BlankSheet()));
  const CliRun converted =
      RunPrinted(LastLine(written.out).substr(LastLine(written.out).find("tamblor-cli")));
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const std::vector<std::byte> bytes = test::ReadBytes(out_.File("Static.spr"));
  EXPECT_EQ(bytes.size(), 6091U);
  const CliRun checked = test::RunTamblorCli({"check", unitsPath_});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  EXPECT_EQ(LastLine(checked.out), "0 errors, 0 notes.");

  // A second time: the name is taken.
  const std::vector<std::byte> sheet = test::ReadBytes(unitsPath_);
  const CliRun again = test::RunTamblorCli({"template", unitsPath_});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err.rfind(unitsPath_ + " caused an error (#58):\nAlready exists", 0), 0U)
      << again.err;
  EXPECT_EQ(test::ReadBytes(unitsPath_), sheet);
  EXPECT_EQ(out_.Listing(), (std::vector<std::string>{"Static.spr", "units.bmp"}));

  const CliRun notBmp = test::RunTamblorCli({"template", out_.File("units.png")});
  EXPECT_EQ(notBmp.exitCode, 1);
  EXPECT_NE(notBmp.err.find("(#518)"), std::string::npos);
  EXPECT_EQ(out_.Listing(), (std::vector<std::string>{"Static.spr", "units.bmp"}));
}

// A folder that is not there is named in the message, not the program.
TEST_F(UnpackCommandTest, AMissingFolderIsNamed) {
  MakeSpriteFile(15, true, 768);
  const std::string inMissingFolder = out_.File("missing") + "/units.bmp";
  // The number is the platform's for a missing folder (76 on Windows, 53
  // on Linux, which has one error for both); the source is the sheet.
  const std::string expected =
      inMissingFolder + " caused an error (#" +
      std::to_string(PlatformError(test::os_error::kFolderNotFound).Number()) + ")";
  for (const CliRun& run : {Unpack(inMissingFolder), Unpack(inMissingFolder, true),
                            test::RunTamblorCli({"template", inMissingFolder})}) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind(expected, 0), 0U) << run.err;
  }
  EXPECT_EQ(out_.Listing(), std::vector<std::string>{});
}

} // namespace
} // namespace tamblor

/*
 * Tests tamblor-cli in-process through RunTamblorCli. That helper gives RunCli string streams for
 * its standard streams and a flag for whether input is a terminal; the tests then check the exit
 * code, the printed text and the files left in the folder. Before each test the CliTest fixture
 * writes a units sheet into a temporary folder. Expected sprite files are built by calling
 * GenerateSpriteFile and SerializeSpriteFile directly with the same options, so a conversion test
 * passes when the command line yields the same bytes. The exit codes checked are 0 for success, 1
 * for a failed conversion, 2 for usage errors and 3 for a cancelled backup question. CliBackupTest
 * runs one case per way of settling the backup question, and two plain tests check NearestCommand
 * and the command lists in the README and manual page.
 */
#include "cli/CliRunner.h"
#include "cli/Subcommand.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>
#include <utility>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::CliRun;

// Each test gets a fresh temporary folder holding units.bmp; convert writes Static.spr and
// Static.spr.bak beside the sheet, which is where the tests look for them.
class CliTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Sets one pixel in each of the kSpriteCount cells to kBlack, at a place that varies with i,
    // so every sprite has some content.
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet_.Cell(i, i % 64, 20) = test::kBlack;
    }
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
  }

  // terminal is what the CLI takes as whether standard input is a terminal, which decides whether
  // the backup question is asked.
  static CliRun Cli(std::vector<std::string> args, const std::string& input = "",
                    bool terminal = false) {
    return test::RunTamblorCli(std::move(args), input, terminal);
  }

  // Builds the expected file in-process from the same sheet, so tests compare bytes instead of
  // decoding Static.spr.
  [[nodiscard]] std::vector<std::byte> Expected(const GenerationOptions& options) const {
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", options));
  }
  [[nodiscard]] std::vector<std::byte> Output() const {
    return test::ReadBytes(folder_.File("Static.spr"));
  }
  // Prepares a convert that must settle the backup: a one-byte Static.spr (1) and a one-byte
  // Static.spr.bak (2), so one byte later shows which old file ended up where.
  void MakeBothOlderFiles() {
    test::WriteBytes(folder_.File("Static.spr"), {std::byte{1}});
    test::WriteBytes(folder_.File("Static.spr.bak"), {std::byte{2}});
  }

  test::TempFolder folder_;
  // Depends on folder_; members initialise in declaration order, so folder_ must stay declared
  // before this.
  std::string unitsPath_ = folder_.File("units.bmp");
  test::UnitsSheet sheet_;
};

TEST_F(CliTest, ConvertWithDefaults) {
  const CliRun run = Cli({"convert", unitsPath_});
  // With no earlier files the outcome is EarlierFile::None; standard output gets the success text
  // and one newline, and standard error nothing.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, ConvertSuccessText(folder_.File("Static.spr"), "", EarlierFile::None,
                                        folder_.File("Static.spr.bak")) +
                         "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Output(), Expected({}));
}

TEST_F(CliTest, HeightAndHiddenHealthBarsReachTheConversion) {
  GenerationOptions options;
  options.iconHeight = 1024;
  // The same set as the --hide list below, so 40-44 covers 40 through 44: ranges include both
  // ends.
  for (const std::size_t i : {0U, 9U, 40U, 41U, 42U, 43U, 44U, 80U}) {
    options.hideHealthBar[i] = true;
  }
  const CliRun run = Cli({"convert", "--height", "1024", "--hide", "0,9,40-44,80", unitsPath_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Output(), Expected(options));
  // Numbers are decimal: leading zeros change nothing (no octal).
  std::filesystem::remove(folder_.File("Static.spr"));
  // The file was just removed, so this comparison sees only what the second run wrote.
  const CliRun zeros =
      Cli({"convert", "--height", "01024", "--hide", "00,09,040-044,080", unitsPath_});
  EXPECT_EQ(zeros.exitCode, 0) << zeros.err;
  EXPECT_EQ(Output(), Expected(options));
}

// --hide may be given more than once, each list adding to the others, and
// spaces may follow its commas.
TEST_F(CliTest, HideListsAddUp) {
  GenerationOptions options;
  for (const std::size_t i : {0U, 9U, 40U, 41U, 42U, 43U, 44U, 80U}) {
    options.hideHealthBar[i] = true;
  }
  // Each case spells the same set another way: spaces after commas, several --hide options, the
  // --hide=LIST form, and overlaps such as 41 inside 40-44, which must neither fail nor change the
  // set.
  const std::vector<std::vector<std::string>> cases = {
      {"--hide", "0, 9, 40-44,  80"},
      {"--hide", "0,9", "--hide", "40-44", "--hide", "80"},
      {"--hide", "40-44, 9", "--hide=0, 80", "--hide", "41"},
      {"--hide", "0-9", "--hide", ""}, // an empty list hides nothing more
  };
  for (std::vector<std::string> args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::filesystem::remove(folder_.File("Static.spr"));
    // Read before the units path is appended, while the last element is still the final --hide
    // list.
    const bool lastHidesNothing = args.back().empty();
    args.insert(args.begin(), "convert");
    args.push_back(unitsPath_);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (lastHidesNothing) {
      // The last case hides only 0 to 9, since its empty list adds nothing, so its expected file
      // is built separately.
      GenerationOptions firstTen;
      for (std::size_t i = 0; i <= 9; ++i) {
        firstTen.hideHealthBar[i] = true;
      }
      EXPECT_EQ(Output(), Expected(firstTen));
    } else {
      EXPECT_EQ(Output(), Expected(options));
    }
  }
  // One bad list among good ones is a usage error that names it.
  std::filesystem::remove(folder_.File("Static.spr"));
  // A space before a comma is refused while spaces after one are accepted; the message quotes the
  // bad list exactly as given.
  const CliRun bad = Cli({"convert", "--hide", "1", "--hide", "2 ,3", unitsPath_});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("got \"2 ,3\""), std::string::npos) << bad.err;
  // A usage error stops before converting, so no Static.spr appears.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("Static.spr")));
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndWriteNothing) {
  // Each case is wrong in one way: no command, no path, a height of 700, a height that is no
  // number, an index of 81 or -1, a reversed range, an empty entry, a range without an end, an
  // unknown backup mode, two paths, or a second path after a list, since each --hide takes exactly
  // one.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"convert"},
      {"convert", "--height", "700", "x.bmp"},
      {"convert", "--height", "big", "x.bmp"},
      {"convert", "--hide", "81", "x.bmp"},
      {"convert", "--hide", "-1", "x.bmp"},
      {"convert", "--hide", "5-3", "x.bmp"},
      {"convert", "--hide", "1,,2", "x.bmp"},
      {"convert", "--hide", "1-", "x.bmp"},
      {"convert", "--backup", "always", "x.bmp"},
      {"convert", "a.bmp", "b.bmp"},
      {"convert", "--hide", "1", "x.bmp", "y.bmp"}, // one list per --hide
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Usage: tamblor-cli convert"), std::string::npos) << run.err;
  }
  // Only the sheet remains, so none of the failed runs wrote a file.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp"}));
}

// Without a command every synopsis is shown; a usage error inside a command
// shows that command's alone, and where to read more about it.
TEST_F(CliTest, UsageShowsTheCommandsSynopsis) {
  const char* const commands[] = {"convert", "inspect", "preview", "check",
                                  "replace", "unpack",  "template"};
  const CliRun none = Cli({});
  EXPECT_EQ(none.exitCode, 2);
  for (const char* command : commands) {
    // Each command is matched as "tamblor-cli NAME " with the trailing space, so it is found only
    // as the start of a usage line.
    EXPECT_NE(none.err.find(std::string("tamblor-cli ") + command + " "), std::string::npos)
        << command;
  }
  // Only the usage shown without a command ends with the general help hint.
  EXPECT_TRUE(none.err.ends_with("Run 'tamblor-cli --help' for more.\n")) << none.err;

  struct Case {
    std::vector<std::string> args;
    std::string usage; // the whole of standard error after the first line
  };
  // The first case shows the command's own help hint after its usage; the others are checked only
  // as prefixes of what follows the first line.
  const std::vector<Case> cases = {
      {{"check"},
       "Usage: tamblor-cli check [--strict] UNITS_PATH\nRun 'tamblor-cli check --help' for "
       "more.\n"},
      {{"check", "--lenient", "x.bmp"}, "Usage: tamblor-cli check [--strict] UNITS_PATH\n"},
      {{"inspect"}, "Usage: tamblor-cli inspect FILE [--json]\n"},
      {{"preview", "Static.spr"},
       "Usage: tamblor-cli preview FILE OUT.png [--scale N] [--show-mask] [--force]\n"},
      {{"convert", "--height", "7", "x.bmp"},
       "Usage: tamblor-cli convert [--height N] "
       "[--hide LIST]... [--backup MODE] UNITS_PATH\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("tamblor-cli: ", 0), 0U) << run.err;
    // If there were no newline, find would give npos and npos + 1 would wrap to 0, so afterFirst
    // would be the whole text and the prefix check would fail.
    const std::string afterFirst = run.err.substr(run.err.find('\n') + 1);
    EXPECT_EQ(afterFirst.rfind(c.usage, 0), 0U) << run.err;
    for (const char* command : commands) {
      // command is a const char* and c.args[0] a std::string, so != compares the text, not
      // pointers.
      if (command != c.args[0]) {
        EXPECT_EQ(run.err.find(std::string("tamblor-cli ") + command + " "), std::string::npos)
            << command;
      }
    }
  }
}

// A word that names no command is named, with the nearest command when one
// is near; never the bare "a subcommand is required".
TEST_F(CliTest, UnknownCommandIsNamedWithTheNearestOne) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string help = "Run 'tamblor-cli --help' for more.\n";
  // An unknown option before the word does not replace the unknown command in the message;
  // "explode" is near no command, so the whole list is printed instead of a suggestion.
  const std::vector<Case> cases = {
      {{"conver", "units.bmp"},
       "tamblor-cli: unknown command \"conver\"; did you mean \"convert\"?\n" + help},
      {{"--version2", "chek", "units.bmp"},
       "tamblor-cli: unknown command \"chek\"; did you mean \"check\"?\n" + help},
      {{"explode", "x.bmp"},
       "tamblor-cli: unknown command \"explode\"\nThe commands are convert, inspect, preview, "
       "check, replace, unpack, template, to-bmp.\n" +
           help},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp"}));
}

// Matching ignores case and accepts a swapped, dropped or added letter; a prefix counts only when
// one command starts with it, so "c" (convert and check) gives nothing while "re" gives replace.
// An empty word matches nothing.
TEST(NearestCommandTest, IsAFewEditsAwayOrTheOnlyCommandStartingSo) {
  const std::pair<const char*, const char*> cases[] = {
      {"conver", "convert"},
      {"covnert", "convert"},
      {"Convert", "convert"},
      {"CHECK", "check"},
      {"chekc", "check"},
      {"inspcet", "inspect"},
      {"previwe", "preview"},
      {"replce", "replace"},
      {"unpak", "unpack"},
      {"templates", "template"},
      {"temp", "template"},
      {"insp", "inspect"},
      {"pre", "preview"},
      {"explode", ""},
      {"c", ""},
      {"re", "replace"},
      {"un", "unpack"},
      {"", ""},
      {"xyzzy", ""},
  };
  for (const auto& [word, nearest] : cases) {
    EXPECT_EQ(NearestCommand(word), nearest) << word;
  }
}

// The manual page and the README tell of every command the program has,
// with its usage line, and the manual page of no other.
TEST(CommandListTest, TheManualPageAndReadmeListEveryCommand) {
#ifdef _WIN32
  GTEST_SKIP() << "the same files as on Linux, where they are checked";
#else
  const auto read = [](const char* path) {
    // TAMBLOR_SOURCE_DIR is a compile-time path to the source tree, so the files are found from
    // any working folder.
    const std::vector<std::byte> bytes = test::ReadBytes(std::string(TAMBLOR_SOURCE_DIR) + path);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  const std::string readme = read("/README.md");
  const std::string manual = read("/data/tamblor-cli.1");
  // troff writes a hyphen as "\-".
  const auto troff = [](std::string text) {
    // Each insertion puts the backslash at at and moves the hyphen to at + 1, so the search
    // resumes at at + 2; "to-bmp" becomes "to\-bmp".
    for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2) {
      text.insert(at, 1, '\\');
    }
    return text;
  };
  std::set<std::string> names;
  for (const Subcommand* command : Subcommands()) {
    SCOPED_TRACE(command->name);
    names.insert(command->name);
    // The README must hold the whole usage line, program name, command, a space and the synopsis,
    // on a line of its own.
    EXPECT_NE(
        readme.find(std::string("\ntamblor-cli ") + command->name + " " + command->synopsis + "\n"),
        std::string::npos);
    EXPECT_NE(manual.find(".SY tamblor\\-cli\n.B " + troff(command->name) + "\n"),
              std::string::npos);
  }
  const std::string synopsis = ".SY tamblor\\-cli\n.B ";
  // The reverse check: every synopsis block in the manual page must name a command of
  // Subcommands(), with the troff backslashes removed before the lookup.
  for (std::size_t at = 0; (at = manual.find(synopsis, at)) != std::string::npos;) {
    at += synopsis.size();
    std::string name = manual.substr(at, manual.find('\n', at) - at);
    std::erase(name, '\\');
    EXPECT_TRUE(names.contains(name)) << "the manual page's " << name << " is no command";
  }
#endif
}

TEST_F(CliTest, FailureShowsTheErrorBoxTextOnStandardError) {
  // A name that holds nothing: no hint follows (Windows would drop a
  // trailing space and find the sheet itself).
  const std::string missing = unitsPath_ + ".txt";
  const CliRun run = Cli({"convert", missing});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // Exit code 1 is for a conversion that fails; standard error carries the error box text with the
  // path first.
  EXPECT_EQ(run.err, missing +
                         " caused an error (#518):\nTamblor only accepts bitmaps with the .bmp "
                         "file extension.\n");
}

TEST_F(CliTest, PathIsTakenExactlyAsGiven) {
  const auto previous = std::filesystem::current_path();
  // Relative names resolve against the test folder; it is set back before the checks so later
  // tests start from the usual working folder.
  std::filesystem::current_path(folder_.Path());
  const CliRun run = Cli({"convert", "units.bmp"});
  // The leading space stays part of the name, so this names a file that does not exist.
  const CliRun spaced = Cli({"convert", " units.bmp"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder_.File("Static.spr")));
  // The hint quotes the name with its space, so the space can be seen.
  EXPECT_EQ(spaced.err,
            "Tamblor caused an error (#53):\n" + test::ErrorText(test::os_error::kNotFound) +
                "\nhint: there is no file \" units.bmp\": check its name and its folder\n");
}

// name is the test name suffix; flags come before the path; input and terminal are standard input
// and whether it counts as a terminal; exitCode and backupAfter are the expected exit code and the
// byte Static.spr.bak holds afterwards (1 when the old Static.spr replaced it, 2 when it was
// kept).
struct BackupChoice {
  std::string name;
  std::vector<std::string> flags;
  std::string input;
  bool terminal;
  int exitCode;
  std::byte backupAfter;
};

// Its name, for the test names that CTest shows.
void PrintTo(const BackupChoice& c, std::ostream* out) {
  *out << c.name;
}

// Inherits the fixture, so each choice starts from a fresh folder.
class CliBackupTest : public CliTest, public ::testing::WithParamInterface<BackupChoice> {};

TEST_P(CliBackupTest, ChoiceAnswersTheBackupQuestion) {
  const BackupChoice& choice = GetParam();
  MakeBothOlderFiles();
  std::vector<std::string> args = {"convert"};
  args.insert(args.end(), choice.flags.begin(), choice.flags.end());
  args.push_back(unitsPath_);
  const CliRun run = Cli(args, choice.input, choice.terminal);
  EXPECT_EQ(run.exitCode, choice.exitCode) << run.err;
  // Whatever the choice, the backup ends as one of the two old files, never the new output.
  EXPECT_EQ(test::ReadBytes(folder_.File("Static.spr.bak")),
            (std::vector<std::byte>{choice.backupAfter}));
  if (choice.exitCode == 0) {
    EXPECT_EQ(Output(), Expected({}));
  } else {
    // A cancelled run ends standard output with kAbortedText and a newline, so the tail taken is
    // the text's length plus one.
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(kAbortedText).size() - 1),
              std::string(kAbortedText) + "\n");
    // Cancelling leaves the old Static.spr untouched.
    EXPECT_EQ(Output(), (std::vector<std::byte>{std::byte{1}}));
  }
}

// The flag alone decides without a terminal. Asked runs ask again after an unclear answer such as
// "maybe" or a 100000-character line, take an answer without a line end, and cancel with exit 3
// when input ends; --backup ask asks even without a terminal. Names must be unique identifiers,
// since they become test names.
INSTANTIATE_TEST_SUITE_P(
    Choices, CliBackupTest,
    ::testing::Values(
        BackupChoice{"Replace", {"--backup", "replace"}, "", false, 0, std::byte{1}},
        BackupChoice{"Keep", {"--backup", "keep"}, "", false, 0, std::byte{2}},
        BackupChoice{"Cancel", {"--backup", "cancel"}, "", true, 3, std::byte{2}},
        BackupChoice{"AskedYes", {}, "y\n", true, 0, std::byte{1}},
        BackupChoice{"AskedAgainThenNo", {}, "maybe\nN\n", true, 0, std::byte{2}},
        BackupChoice{"AskedCancel", {}, "c\n", true, 3, std::byte{2}},
        BackupChoice{"AskedAndInputEnds", {}, "", true, 3, std::byte{2}},
        BackupChoice{"AnswerWithoutLineEnd", {}, "y", true, 0, std::byte{1}},
        BackupChoice{"OverlongLineAskedAgain",
                     {},
                     std::string(100000, 'y') + "\nn\n",
                     true,
                     0,
                     std::byte{2}},
        BackupChoice{
            "OverlongLineThenInputEnds", {}, std::string(100000, 'y'), true, 3, std::byte{2}},
        BackupChoice{
            "AskOnRequestWithoutTerminal", {"--backup", "ask"}, "yes\n", false, 0, std::byte{1}}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

// The question goes to standard error, so that it shows when standard output
// is redirected; only the outcome goes to standard output.
TEST_F(CliTest, AskingShowsTheQuestionOnStandardError) {
  MakeBothOlderFiles();
  // With n the old backup is kept and the earlier Static.spr is overwritten, which the success
  // text reports.
  const CliRun run = Cli({"convert", unitsPath_}, "n\n", true);
  // rfind from position 0 can match only at the start, so this checks that standard error begins
  // with the question.
  EXPECT_EQ(run.err.rfind(
                folder_.File("Static.spr.bak") + " already exists. Overwrite existing backup?", 0),
            0U);
  EXPECT_EQ(run.out, ConvertSuccessText(folder_.File("Static.spr"), "", EarlierFile::Overwritten,
                                        folder_.File("Static.spr.bak")) +
                         "\n");
}

TEST_F(CliTest, WithoutATerminalTheQuestionIsCancelledAndTheOptionNamed) {
  MakeBothOlderFiles();
  // The input holds y, yet without a terminal it is not taken as an answer: the run cancels and
  // the error names the flag that would allow it.
  const CliRun run = Cli({"convert", unitsPath_}, "y\n", false);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, std::string(kAbortedText) + "\n");
  EXPECT_NE(run.err.find("--backup replace"), std::string::npos);
  EXPECT_EQ(Output(), (std::vector<std::byte>{std::byte{1}}));
}

TEST_F(CliTest, HelpAndVersion) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("convert"), std::string::npos);
  const CliRun convertHelp = Cli({"convert", "--help"});
  EXPECT_EQ(convertHelp.exitCode, 0);
  EXPECT_NE(convertHelp.out.find("--backup"), std::string::npos);
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version output must start with the program name and a space; the rest is not checked.
  EXPECT_EQ(version.out.rfind("tamblor-cli ", 0), 0U);
}

} // namespace
} // namespace tamblor

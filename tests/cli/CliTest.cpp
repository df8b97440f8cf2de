#include "cli/CliRunner.h"
#include "command/ConvertCommand.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>

#include <filesystem>

namespace tamblor {
namespace {

using test::CliRun;

class CliTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet_.Cell(i, i % 64, 20) = test::kBlack;
    }
    test::WriteBitmap(unitsPath_, sheet_.Pixels());
  }

  static CliRun Cli(std::vector<std::string> args, const std::string& input = "",
                    bool terminal = false) {
    return test::RunTamblorCli(std::move(args), input, terminal);
  }

  [[nodiscard]] std::vector<std::byte> Expected(const GenerationOptions& options) const {
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", options));
  }
  [[nodiscard]] std::vector<std::byte> Output() const {
    return test::ReadBytes(folder_.File("Static.spr"));
  }
  void MakeBothOlderFiles() {
    test::WriteBytes(folder_.File("Static.spr"), {std::byte{1}});
    test::WriteBytes(folder_.File("Static.spr.bak"), {std::byte{2}});
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  test::UnitsSheet sheet_;
};

TEST_F(CliTest, ConvertWithDefaults) {
  const CliRun run = Cli({"convert", unitsPath_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, std::string(kSuccessText) + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Output(), Expected({}));
}

TEST_F(CliTest, HeightAndHiddenHealthBarsReachTheConversion) {
  GenerationOptions options;
  options.iconHeight = 1024;
  for (const std::size_t i : {0U, 9U, 40U, 41U, 42U, 43U, 44U, 80U}) {
    options.hideHealthBar[i] = true;
  }
  const CliRun run = Cli({"convert", "--height", "1024", "--hide", "0,9,40-44,80", unitsPath_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Output(), Expected(options));
  // Numbers are decimal: leading zeros change nothing (no octal).
  std::filesystem::remove(folder_.File("Static.spr"));
  const CliRun zeros =
      Cli({"convert", "--height", "01024", "--hide", "00,09,040-044,080", unitsPath_});
  EXPECT_EQ(zeros.exitCode, 0) << zeros.err;
  EXPECT_EQ(Output(), Expected(options));
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndWriteNothing) {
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
      {"explode", "x.bmp"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Usage: tamblor-cli convert"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"units.bmp"}));
}

TEST_F(CliTest, FailureShowsTheErrorBoxTextOnStandardError) {
  const CliRun run = Cli({"convert", unitsPath_ + " "});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, unitsPath_ +
                         "  caused an error (#518):\nTamblor only accepts bitmaps with the .bmp "
                         "file extension.\n");
}

TEST_F(CliTest, PathIsTakenExactlyAsGiven) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.Path());
  const CliRun run = Cli({"convert", "units.bmp"});
  const CliRun spaced = Cli({"convert", " units.bmp"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder_.File("Static.spr")));
  EXPECT_EQ(spaced.err,
            "Tamblor caused an error (#53):\n" + test::ErrorText(test::os_error::kNotFound) + "\n");
}

struct BackupChoice {
  std::string name;
  std::vector<std::string> flags;
  std::string input;
  bool terminal;
  int exitCode;
  std::byte backupAfter;
};

class CliBackupTest : public CliTest, public ::testing::WithParamInterface<BackupChoice> {};

TEST_P(CliBackupTest, ChoiceAnswersTheBackupQuestion) {
  const BackupChoice& choice = GetParam();
  MakeBothOlderFiles();
  std::vector<std::string> args = {"convert"};
  args.insert(args.end(), choice.flags.begin(), choice.flags.end());
  args.push_back(unitsPath_);
  const CliRun run = Cli(args, choice.input, choice.terminal);
  EXPECT_EQ(run.exitCode, choice.exitCode) << run.err;
  EXPECT_EQ(test::ReadBytes(folder_.File("Static.spr.bak")),
            (std::vector<std::byte>{choice.backupAfter}));
  if (choice.exitCode == 0) {
    EXPECT_EQ(Output(), Expected({}));
  } else {
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(kAbortedText).size() - 1),
              std::string(kAbortedText) + "\n");
    EXPECT_EQ(Output(), (std::vector<std::byte>{std::byte{1}}));
  }
}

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
  const CliRun run = Cli({"convert", unitsPath_}, "n\n", true);
  EXPECT_EQ(run.err.rfind(
                folder_.File("Static.spr.bak") + " already exists. Overwrite existing backup?", 0),
            0U);
  EXPECT_EQ(run.out, std::string(kSuccessText) + "\n");
}

TEST_F(CliTest, WithoutATerminalTheQuestionIsCancelledAndTheOptionNamed) {
  MakeBothOlderFiles();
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
  EXPECT_EQ(version.out.rfind("tamblor-cli ", 0), 0U);
}

} // namespace
} // namespace tamblor

// Every command that writes files keeps the promise of the commit: under a
// failure of any single file-system call the folder is as it was (or, when
// only the final flush of the folder fails, as a finished run leaves it), a
// name that is a link is never written through, and another run's folder
// lock is waited for.

#include "cli/CliRunner.h"
#include "command/ReplaceCommand.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/FilledBytes.h"
#include "support/PlatformErrors.h"
#include "support/RecordingDialogs.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

using test::Bytes;

// A sprite file with mask flags: unpack writes a sheet and its mask.
void WriteSpriteFile(test::TempFolder& folder) {
  test::WriteBytes(folder.File("Static.spr"), SerializeSpriteFile(test::WorkedExampleFile()));
}

// The command line run: whether it succeeded, and what it wrote to
// standard error.
test::ShownRun Shown(const std::vector<std::string>& args) {
  const test::CliRun run = test::RunTamblorCli(args);
  return {run.exitCode == 0, run.err};
}

bool Succeeds(const std::vector<std::string>& args) {
  return Shown(args).succeeded;
}

struct UnpackSituation {
  const char* name;
  bool force;
  bool sheetThere;
  bool maskThere;
};

// Its name, for the test names that CTest shows.
void PrintTo(const UnpackSituation& c, std::ostream* out) {
  *out << c.name;
}

class UnpackSweepTest : public ::testing::TestWithParam<UnpackSituation> {
protected:
  void Prepare(test::TempFolder& folder) const {
    WriteSpriteFile(folder);
    if (GetParam().sheetThere) {
      test::WriteBytes(folder.File("units.bmp"), Bytes(100, 1));
    }
    if (GetParam().maskThere) {
      test::WriteBytes(folder.File("units_mask.bmp"), Bytes(50, 2));
    }
  }

  [[nodiscard]] test::ShownRun Run(test::TempFolder& folder) const {
    std::vector<std::string> args = {"unpack", folder.File("Static.spr"), folder.File("units.bmp")};
    if (GetParam().force) {
      args.emplace_back("--force");
    }
    return Shown(args);
  }
};

// The sheet and its mask are named together: never a new sheet beside an
// old mask or none.
TEST_P(UnpackSweepTest, NoSingleFailingCallLeavesHalfARun) {
  test::SweepEveryCall([&](test::TempFolder& folder) { Prepare(folder); },
                       [&](test::TempFolder& folder) { return Run(folder).succeeded; });
}

// When the mask fails and the sheet replaced cannot be put back either, the
// previous sheet stays under its second name, which the error tells.
TEST_P(UnpackSweepTest, NoTwoFailingCallsLoseAFileOrLeaveOneUntold) {
  test::SweepEveryPair([&](test::TempFolder& folder) { Prepare(folder); },
                       [&](test::TempFolder& folder) { return Run(folder); });
}

INSTANTIATE_TEST_SUITE_P(Situations, UnpackSweepTest,
                         ::testing::Values(UnpackSituation{"New", false, false, false},
                                           UnpackSituation{"ForceOverBoth", true, true, true},
                                           UnpackSituation{"ForceOverSheet", true, true, false},
                                           UnpackSituation{"ForceOverMask", true, false, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A writer of one file: what its folder holds first, and its command line.
struct OneFileWriter {
  const char* name;
  std::function<void(test::TempFolder&)> prepare;
  std::function<std::vector<std::string>(const test::TempFolder&)> args;
};

const std::vector<OneFileWriter>& OneFileWriters() {
  static const std::vector<OneFileWriter> writers = {
      {"template", [](test::TempFolder&) {},
       [](const test::TempFolder& folder) {
         return std::vector<std::string>{"template", folder.File("units.bmp")};
       }},
      {"preview --force over a picture",
       [](test::TempFolder& folder) {
         WriteSpriteFile(folder);
         test::WriteBytes(folder.File("preview.png"), Bytes(10, 3));
       },
       [](const test::TempFolder& folder) {
         return std::vector<std::string>{"preview", folder.File("Static.spr"),
                                         folder.File("preview.png"), "--force"};
       }},
      {"to-bmp --force over a bitmap",
       [](test::TempFolder& folder) {
         test::WriteBitmap(folder.File("drawn.bmp"), test::Picture(3, 2, test::kPureRed));
         test::WriteBytes(folder.File("units.bmp"), Bytes(10, 3));
       },
       [](const test::TempFolder& folder) {
         return std::vector<std::string>{"to-bmp", folder.File("drawn.bmp"),
                                         folder.File("units.bmp"), "--force"};
       }},
  };
  return writers;
}

TEST(WriterSweepTest, EveryOneFileWriter) {
  for (const OneFileWriter& writer : OneFileWriters()) {
    SCOPED_TRACE(writer.name);
    test::SweepEveryCall(writer.prepare,
                         [&](test::TempFolder& folder) { return Succeeds(writer.args(folder)); });
  }
}

// The writers of one file under a first failure and a failure of each call
// that follows it: the file replaced is never lost, and nothing is left
// without a word.
TEST(WriterSweepTest, EveryOneFileWriterUnderTwoFailures) {
  for (const OneFileWriter& writer : OneFileWriters()) {
    SCOPED_TRACE(writer.name);
    test::SweepEveryPair(writer.prepare,
                         [&](test::TempFolder& folder) { return Shown(writer.args(folder)); });
  }
}

#ifndef _WIN32 // symbolic links need a privilege on Windows
// A link under an output's or the backup's name is refused with its path,
// never written through nor taken for the file it leads to.
TEST(LinkNameTest, IsNeverWrittenThroughNorTakenForItsFile) {
  struct Case {
    const char* name;
    const char* linkName;
    const char* leadsTo;
    std::vector<std::string> args; // {folder} stands for the folder
    int number;
    std::string text;
  };
  const std::string linkText = kLinkText;
  const std::vector<Case> cases = {
      {"backup leads to Static.spr",
       "Static.spr.bak",
       "Static.spr",
       {"convert", "--backup", "replace", "units.bmp"},
       75,
       linkText},
      {"backup leads nowhere", "Static.spr.bak", "gone", {"convert", "units.bmp"}, 75, linkText},
      {"Static.spr leads to the backup",
       "Static.spr",
       "Static.spr.bak",
       {"convert", "--backup", "replace", "units.bmp"},
       75,
       linkText},
      {"mask leads nowhere",
       "sheet_mask.bmp",
       "gone",
       {"unpack", "Static.spr", "sheet.bmp"},
       58,
       "Already exists; unpack replaces a file only when given --force."},
      {"mask leads nowhere, forced",
       "sheet_mask.bmp",
       "gone",
       {"unpack", "Static.spr", "sheet.bmp", "--force"},
       75,
       linkText},
      {"picture leads to the sheet",
       "preview.png",
       "units.bmp",
       {"preview", "Static.spr", "preview.png", "--force"},
       75,
       linkText},
      {"bitmap leads to the picture",
       "out.bmp",
       "units.bmp",
       {"to-bmp", "units.bmp", "out.bmp", "--force"},
       75,
       linkText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    test::WriteBitmap(folder.File("units.bmp"), test::UnitsSheet().Pixels());
    WriteSpriteFile(folder);
    test::WriteBytes(folder.File("Static.spr.bak"), Bytes(30, 4));
    fs::remove(folder.File(c.linkName));
    fs::create_symlink(c.leadsTo, folder.File(c.linkName));
    const test::FolderSnapshot before = test::SnapshotOf(folder.Path());
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg.ends_with(".bmp") || arg.ends_with(".spr") || arg.ends_with(".png")) {
        arg = folder.File(arg);
      }
    }
    const test::CliRun run = test::RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, folder.File(c.linkName) + " caused an error (#" + std::to_string(c.number) +
                           "):\n" + c.text + "\n");
    EXPECT_EQ(test::SnapshotOf(folder.Path()), before);
  }
}
#endif

// replace holds the sprite file's folder from its read to its last rename:
// it waits while another run holds it, and writes once it is free.
TEST(ReplaceLockTest, WaitsForAnotherRunInTheFolder) {
  test::TempFolder folder;
  WriteSpriteFile(folder);
  test::WriteBitmap(folder.File("unit.bmp"), test::Picture(64, 64, test::kBlack));
  const std::vector<std::byte> before = test::ReadBytes(folder.File("Static.spr"));
  std::future<CommandOutcome> replaced;
  {
    const FolderLock other(folder.File("Static.spr"));
    replaced = std::async(std::launch::async, [&] {
      test::RecordingDialogs dialogs;
      return RunReplace(folder.File("Static.spr"), 0, folder.File("unit.bmp"), false, 768, dialogs);
    });
    EXPECT_EQ(replaced.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(test::ReadBytes(folder.File("Static.spr")), before);
  }
  EXPECT_EQ(replaced.get(), CommandOutcome::Succeeded);
  EXPECT_NE(test::ReadBytes(folder.File("Static.spr")), before);
}

} // namespace
} // namespace tamblor

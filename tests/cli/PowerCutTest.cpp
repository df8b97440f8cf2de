// A power cut after any file-system call of any writer: every folder the
// disk may then hold (PowerCut.h) has each of the user's files whole, as it
// was or as the run makes it, never one holding data that was not flushed;
// whether the file system keeps the order of the changes of names (ext4) or
// not, the outputs turn new in the commit's order; and once a run has ended,
// what it reported is on the disk: all it wrote after a success, the old
// files after a failure (the last two not on Windows, which promises
// neither).

#include "support/PowerCut.h"
#include "cli/CliRunner.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "files/FileFaults.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/FilledBytes.h"
#include "support/PlatformErrors.h"
#include "support/RecordingDialogs.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

using test::Bytes;

// The user's files of a run: those named in order first (the order in
// which the commit names them), then every other one there before or after.
std::vector<test::CheckedFile> CheckedFiles(const test::FolderSnapshot& before,
                                            const test::FolderSnapshot& after,
                                            const std::vector<std::string>& order) {
  std::vector<test::CheckedFile> files;
  const auto add = [&](const std::string& name) {
    for (const test::CheckedFile& file : files) {
      if (file.name == name) {
        return;
      }
    }
    test::CheckedFile file{name, std::nullopt, std::nullopt};
    if (before.contains(name)) {
      file.before = before.at(name);
    }
    if (after.contains(name)) {
      file.after = after.at(name);
    }
    files.push_back(std::move(file));
  };
  for (const std::string& name : order) {
    add(name);
  }
  for (const auto* snapshot : {&before, &after}) {
    for (const auto& entry : *snapshot) {
      add(entry.first);
    }
  }
  return files;
}

struct Writer {
  const char* name;
  std::function<void(test::TempFolder&)> prepare;
  test::SweptRun run;
  std::vector<std::string> order; // the outputs, in the order the commit names them
  bool hardLinks = true;
  // The output whose rename fails, so that the run puts back the others;
  // null for a run that succeeds.
  const char* failingRename = nullptr;
  // The file whose rename back fails too (a second failure), so that it
  // stays under its second name; null when every name goes back.
  const char* failingPutBack = nullptr;
};

// Its name, for the test names that CTest shows.
void PrintTo(const Writer& writer, std::ostream* out) {
  *out << writer.name;
}

// The first fault found, with where.
struct FirstFault {
  std::string text;
  void Note(const std::vector<std::string>& faults, const std::string& where) {
    if (text.empty() && !faults.empty()) {
      text = where + ": " + faults.front();
    }
  }
};

// Windows keeps no promise about the order in which renames reach the disk
// (README): there each file is checked on its own.
#ifdef _WIN32
constexpr bool kInOrder = false;
#else
constexpr bool kInOrder = true;
#endif

class PowerCutTest : public ::testing::TestWithParam<Writer> {};

TEST_P(PowerCutTest, EveryFolderThatCanSurviveHoldsEachFileOldOrNew) {
  const Writer& writer = GetParam();
  // The calls a file system without hard links refuses.
  const auto background = [&](const FileEvent& event) {
    return event.call == FileCall::Link && !writer.hardLinks ? test::os_error::kNoHardLinks : 0;
  };

  test::TempFolder clean;
  writer.prepare(clean);
  SetFileFaultHook(background);
  ASSERT_TRUE(writer.run(clean));
  SetFileFaultHook({});
  const test::FolderSnapshot finished = test::SnapshotOf(clean.Path());

  test::TempFolder folder;
  writer.prepare(folder);
  const test::FolderSnapshot before = test::SnapshotOf(folder.Path());
  ASSERT_NE(before, finished) << "the run changes nothing";
  const std::vector<test::CheckedFile> files = CheckedFiles(before, finished, writer.order);
  test::PowerCutModel model(folder.Path());
  FirstFault journaled;
  FirstFault unordered;
  std::size_t calls = 0;
  std::size_t folders = 0;
  const auto cutHere = [&](const std::string& where) {
    if (!model.Changed()) {
      return;
    }
    model.ForEachSurvivor(test::CutOrder::Journaled, [&](const test::CutFolder& survivor) {
      journaled.Note(test::PowerCutFaults(survivor, files, kInOrder), where);
      ++folders;
    });
    model.ForEachSurvivor(test::CutOrder::Unordered, [&](const test::CutFolder& survivor) {
      unordered.Note(test::PowerCutFaults(survivor, files, kInOrder), where);
      ++folders;
    });
  };
  bool failed = false;
  int renamesBack = 0;
  SetFileFaultHook([&](const FileEvent& event) {
    cutHere("after call " + std::to_string(calls));
    int refusal = background(event);
    if (writer.failingRename != nullptr && !failed && event.call == FileCall::Rename &&
        event.target == folder.File(writer.failingRename)) {
      refusal = test::os_error::kDeviceError;
      failed = true;
    } else if (writer.failingPutBack != nullptr && failed && event.call == FileCall::Rename &&
               event.target == folder.File(writer.failingPutBack)) {
      refusal = test::kSweptRefusal;
      ++renamesBack;
    }
    if (refusal == 0) {
      model.Take(event);
    }
    ++calls;
    return refusal;
  });
  const bool succeeded = writer.run(folder);
  SetFileFaultHook({});
  cutHere("after the run");
  // A failed run puts every name back.
  test::FolderSnapshot left = writer.failingRename == nullptr ? finished : before;
  if (writer.failingPutBack != nullptr) {
    // It holds the new file; the previous one keeps a second name of its own.
    const std::vector<std::byte>& previous = before.at(writer.failingPutBack);
    left[writer.failingPutBack] = finished.at(writer.failingPutBack);
    for (const auto& [name, bytes] : test::SnapshotOf(folder.Path())) {
      if (!left.contains(name) && bytes == previous) {
        left[name] = bytes;
      }
    }
    EXPECT_EQ(left.size(), before.size() + 1) << "the previous file is lost";
    EXPECT_GT(renamesBack, 0) << "no rename back to fail";
  }
  EXPECT_EQ(succeeded, writer.failingRename == nullptr);
  EXPECT_EQ(failed, writer.failingRename != nullptr) << "no rename to fail";
  EXPECT_EQ(test::SnapshotOf(folder.Path()), left);
  EXPECT_EQ(model.VisibleNames(), folder.Listing()) << "the model lost track of the names";
  EXPECT_GT(folders, 0U) << "no power cut was tried";

  EXPECT_EQ(journaled.text, "") << "journaled in order";
  EXPECT_EQ(unordered.text, "") << "with no order";
#ifndef _WIN32
  // On Windows no call promises that a rename is on the disk (README). A
  // failed run's new files are removed after the folder is flushed: one of
  // them may come back as a stray temporary file.
  model.ForEachSurvivor(test::CutOrder::Unordered, [&](const test::CutFolder& survivor) {
    std::size_t onDisk = 0;
    for (const auto& [name, bytes] : survivor) {
      // A second name that the run reported is a file it left, too.
      if (succeeded || name.find(".tmp-") == std::string::npos || left.contains(name)) {
        EXPECT_TRUE(left.contains(name) && bytes != nullptr && *bytes == left.at(name))
            << name << " is not on the disk as the run left it";
        if (left.contains(name)) {
          ++onDisk;
        }
      }
    }
    EXPECT_EQ(onDisk, left.size()) << "a file the run left is not on the disk";
  });
#endif
}

bool Succeeds(const std::vector<std::string>& args) {
  return test::RunTamblorCli(args).exitCode == 0;
}

void SpriteFileIn(test::TempFolder& folder) {
  test::WriteBytes(folder.File("Static.spr"), SerializeSpriteFile(test::WorkedExampleFile()));
}

// A units sheet, an older Static.spr and, if backup, an older backup.
std::function<void(test::TempFolder&)> SheetWithOlder(bool output, bool backup) {
  return [=](test::TempFolder& folder) {
    test::UnitsSheet sheet;
    for (int i = 0; i < kSpriteCount; i += 5) {
      sheet.Cell(i, 2, i % 60) = test::kBlack;
    }
    test::WriteBitmap(folder.File("units.bmp"), sheet.Pixels());
    test::WriteBitmap(folder.File("unit.bmp"), test::Picture(64, 64, test::kBlack));
    if (output) {
      SpriteFileIn(folder);
    }
    if (backup) {
      test::WriteBytes(folder.File("Static.spr.bak"), Bytes(300, 2));
    }
  };
}

test::SweptRun Cli(const std::vector<std::string>& args) {
  return [args](test::TempFolder& folder) {
    std::vector<std::string> inFolder = args;
    for (std::string& arg : inFolder) {
      if (arg.find('.') != std::string::npos) {
        arg = folder.File(arg);
      }
    }
    return Succeeds(inFolder);
  };
}

// The window's command, its backup question answered with answer.
test::SweptRun Window(BackupAnswer answer) {
  return [answer](test::TempFolder& folder) {
    test::RecordingDialogs dialogs;
    dialogs.answers = {answer};
    return RunGeneration(folder.File("units.bmp"), {}, dialogs) == CommandOutcome::Succeeded;
  };
}

const std::vector<std::string> kBackupThenOutput = {"Static.spr.bak", "Static.spr"};

// A sheet and its mask, either or both there before.
std::function<void(test::TempFolder&)> SpriteFileWith(bool sheet, bool mask) {
  return [=](test::TempFolder& folder) {
    SpriteFileIn(folder);
    if (sheet) {
      test::WriteBytes(folder.File("units.bmp"), Bytes(100, 1));
    }
    if (mask) {
      test::WriteBytes(folder.File("units_mask.bmp"), Bytes(50, 2));
    }
  };
}

const std::vector<std::string> kSheetThenMask = {"units.bmp", "units_mask.bmp"};

INSTANTIATE_TEST_SUITE_P(
    Writers, PowerCutTest,
    ::testing::Values(
        Writer{"ConvertNew", SheetWithOlder(false, false), Cli({"convert", "units.bmp"}), {}},
        Writer{"ConvertReplaceBackup", SheetWithOlder(true, true),
               Cli({"convert", "--backup", "replace", "units.bmp"}), kBackupThenOutput},
        Writer{"ConvertKeepBackup", SheetWithOlder(true, true),
               Cli({"convert", "--backup", "keep", "units.bmp"}), kBackupThenOutput},
        Writer{"ConvertFirstBackup", SheetWithOlder(true, false),
               Cli({"convert", "--backup", "cancel", "units.bmp"}), kBackupThenOutput},
        Writer{"ConvertNoHardLinks", SheetWithOlder(true, true),
               Cli({"convert", "--backup", "replace", "units.bmp"}), kBackupThenOutput, false},
        Writer{"WindowYes", SheetWithOlder(true, true), Window(BackupAnswer::Yes),
               kBackupThenOutput},
        Writer{"WindowNo", SheetWithOlder(true, true), Window(BackupAnswer::No), kBackupThenOutput},
        Writer{"WindowFirstBackup", SheetWithOlder(true, false), Window(BackupAnswer::Cancel),
               kBackupThenOutput},
        Writer{"Replace", SheetWithOlder(true, true),
               Cli({"replace", "Static.spr", "0", "unit.bmp", "--backup", "replace"}),
               kBackupThenOutput},
        Writer{"ReplaceFirstBackup", SheetWithOlder(true, false),
               Cli({"replace", "Static.spr", "0", "unit.bmp", "--backup", "cancel"}),
               kBackupThenOutput},
        Writer{"UnpackNew", SpriteFileWith(false, false),
               Cli({"unpack", "Static.spr", "units.bmp"}), kSheetThenMask},
        Writer{"UnpackForceOverBoth", SpriteFileWith(true, true),
               Cli({"unpack", "Static.spr", "units.bmp", "--force"}), kSheetThenMask},
        Writer{"UnpackForceOverSheet", SpriteFileWith(true, false),
               Cli({"unpack", "Static.spr", "units.bmp", "--force"}), kSheetThenMask},
        Writer{"Template", [](test::TempFolder&) {}, Cli({"template", "units.bmp"}), {}},
        Writer{"Preview",
               [](test::TempFolder& folder) {
                 SpriteFileIn(folder);
                 test::WriteBytes(folder.File("preview.png"), Bytes(10, 3));
               },
               Cli({"preview", "Static.spr", "preview.png", "--force"}),
               {}},
        Writer{"ToBmp",
               [](test::TempFolder& folder) {
                 test::WriteBitmap(folder.File("drawn.bmp"), test::Picture(3, 2, test::kPureRed));
                 test::WriteBytes(folder.File("units.bmp"), Bytes(10, 3));
               },
               Cli({"to-bmp", "drawn.bmp", "units.bmp", "--force"}),
               {}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A run whose last rename fails puts the files named before it back, and a
// power cut during that, or after it, leaves each file old or new as well...
INSTANTIATE_TEST_SUITE_P(
    FailingWriters, PowerCutTest,
    ::testing::Values(Writer{"ConvertPutsTheBackupBack", SheetWithOlder(true, true),
                             Cli({"convert", "--backup", "replace", "units.bmp"}),
                             kBackupThenOutput, true, "Static.spr"},
                      Writer{"ReplacePutsTheBackupBack", SheetWithOlder(true, true),
                             Cli({"replace", "Static.spr", "0", "unit.bmp", "--backup", "replace"}),
                             kBackupThenOutput, true, "Static.spr"},
                      Writer{"UnpackPutsTheSheetBack", SpriteFileWith(true, true),
                             Cli({"unpack", "Static.spr", "units.bmp", "--force"}), kSheetThenMask,
                             true, "units_mask.bmp"},
                      // ... and when a file cannot be put back, it keeps its
                      // second name across a power cut.
                      Writer{"ConvertLeavesTheOldBackupAside", SheetWithOlder(true, true),
                             Cli({"convert", "--backup", "replace", "units.bmp"}),
                             kBackupThenOutput, true, "Static.spr", "Static.spr.bak"},
                      Writer{"UnpackLeavesTheOldSheetAside", SpriteFileWith(true, true),
                             Cli({"unpack", "Static.spr", "units.bmp", "--force"}), kSheetThenMask,
                             true, "units_mask.bmp", "units.bmp"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace tamblor

// How a failed commit puts the folder back: every replaced file is renamed
// back to its name and the folder flushed; a file that cannot be renamed
// back (a second failure) keeps its second name, which the error tells and
// nothing ever removes.

#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileCommit.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/Faults.h"
#include "support/FilledBytes.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

using test::Bytes;

struct Output {
  const char* name;
  WhenTaken whenTaken;
};

struct Case {
  const char* name;
  std::vector<Output> outputs;   // each with an older file; KeepBackup with an older backup too
  const char* failing;           // the output whose rename fails first
  std::vector<const char*> stay; // the files that cannot be renamed back, in the undo's order
  test::FolderSnapshot after;    // by name, less the second names of the files in stay
};

constexpr const char* kBackupSuffix = ".bak";

// The older file of each name: bytes of its own.
std::vector<std::byte> Older(const std::string& name) {
  int sum = 0;
  for (const char c : name) {
    sum += static_cast<unsigned char>(c);
  }
  return Bytes(10 + name.size(), sum % 256);
}

const std::vector<std::byte> kNew = Bytes(3, 0xEE);

class CommitUndoTest : public ::testing::TestWithParam<Case> {
protected:
  void TearDown() override { SetFileFaultHook({}); }

  // The older files of every output and backup.
  void Prepare() const {
    for (const Output& output : GetParam().outputs) {
      test::WriteBytes(folder_.File(output.name), Older(output.name));
      if (output.whenTaken == WhenTaken::KeepBackup) {
        const std::string backup = std::string(output.name) + kBackupSuffix;
        test::WriteBytes(folder_.File(backup), Older(backup));
      }
    }
  }

  // The error of a commit of every output whose first rename to failing
  // fails with a device error and whose second rename to each file of stay
  // (the one that would put it back) is refused; the calls traced.
  std::optional<ErrorInfo> Commit(const std::vector<const char*>& stay,
                                  std::vector<FileEvent>& trace) {
    const Case& c = GetParam();
    std::map<std::string, int> renamesTo;
    SetFileFaultHook([&](const FileEvent& event) {
      trace.push_back(event);
      if (event.call != FileCall::Rename) {
        return 0;
      }
      const std::string name = fs::path(event.target).filename().string();
      const int count = ++renamesTo[name];
      if (name == c.failing && count == 1) {
        return test::os_error::kDeviceError;
      }
      for (const char* staying : stay) {
        if (name == staying && count == 2) {
          return test::kSweptRefusal; // refused at once, never waited for
        }
      }
      return 0;
    });
    FileCommit commit;
    for (const Output& output : c.outputs) {
      commit
          .Add(folder_.File(output.name), output.whenTaken,
               folder_.File(std::string(output.name) + kBackupSuffix))
          .Write(kNew);
    }
    std::optional<ErrorInfo> error = test::CaughtError([&] { static_cast<void>(commit.Commit()); });
    SetFileFaultHook({});
    return error;
  }

  test::TempFolder folder_;
};

TEST_P(CommitUndoTest, AFileThatCannotBePutBackKeepsItsSecondNameAndIsTold) {
  const Case& c = GetParam();
  Prepare();
  std::vector<FileEvent> trace;
  const std::optional<ErrorInfo> error = Commit(c.stay, trace);
  ASSERT_TRUE(error);
  const test::FolderSnapshot after = test::SnapshotOf(folder_.Path());

  // Each file that stays is under a name new to the folder, told in that order.
  test::FolderSnapshot expected = c.after;
  std::string told = test::ErrorText(test::os_error::kDeviceError);
  for (const char* stay : c.stay) {
    std::string secondName;
    for (const auto& [name, bytes] : after) {
      if (!c.after.contains(name) && bytes == Older(stay)) {
        secondName = name;
      }
    }
    ASSERT_FALSE(secondName.empty()) << "the previous " << stay << " is lost";
    expected[secondName] = Older(stay);
    told += "\n" + PreviousFileMovedText(folder_.File(stay), folder_.File(secondName));
  }
  EXPECT_EQ(after, expected);
  // The first failure, as it was, then where each file is.
  EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
  EXPECT_EQ(error->Source(), kProgramTitle);
  EXPECT_EQ(error->Description(), told);
  // Never removed, not even by a termination signal.
  RemoveTemporaryFilesNow();
  EXPECT_EQ(test::SnapshotOf(folder_.Path()), expected);
}

// With every rename back working, the folder is as it was, and flushed
// after the last of them, so that it stays so across a power cut.
TEST_P(CommitUndoTest, APutBackFolderIsFlushed) {
  Prepare();
  const test::FolderSnapshot before = test::SnapshotOf(folder_.Path());
  std::vector<FileEvent> trace;
  const std::optional<ErrorInfo> error = Commit({}, trace);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Description(), test::ErrorText(test::os_error::kDeviceError));
  EXPECT_EQ(test::SnapshotOf(folder_.Path()), before);
  const std::vector<std::string> orderFaults = test::CommitOrderFaults(trace);
  EXPECT_TRUE(orderFaults.empty()) << orderFaults.front();
}

// Its name, for the test names that CTest shows.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitUndoTest,
    ::testing::Values(
        // The mask fails; the sheet, already replaced, cannot be renamed back.
        Case{"LaterOutputFails",
             {{"units.bmp", WhenTaken::Replace}, {"units_mask.bmp", WhenTaken::Replace}},
             "units_mask.bmp",
             {"units.bmp"},
             {{"units.bmp", kNew}, {"units_mask.bmp", Older("units_mask.bmp")}}},
        // The new file fails; the older backup, already replaced by the
        // older file's second name, cannot be renamed back.
        Case{"BackupReplaced",
             {{"Static.spr", WhenTaken::KeepBackup}},
             "Static.spr",
             {"Static.spr.bak"},
             {{"Static.spr", Older("Static.spr")}, {"Static.spr.bak", Older("Static.spr")}}},
        // Two files stay: both are told, the last replaced first.
        Case{"TwoStay",
             {{"a.bmp", WhenTaken::Replace},
              {"b.bmp", WhenTaken::Replace},
              {"c.bmp", WhenTaken::Replace}},
             "c.bmp",
             {"b.bmp", "a.bmp"},
             {{"a.bmp", kNew}, {"b.bmp", kNew}, {"c.bmp", Older("c.bmp")}}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace tamblor

// What the command shows when the file system fails it, and that nothing in
// the folder is lost: the older Static.spr and its backup stay byte for byte,
// and no temporary file is left behind.

#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/ReplaceCommand.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/Faults.h"
#include "support/Platform.h"
#include "support/PlatformErrors.h"
#include "support/RecordingDialogs.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#ifndef _WIN32
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tamblor {
namespace {

namespace fs = std::filesystem;

// Every file below folder with its bytes; folders, and the names in
// unread (pipes), as an empty marker.
std::map<std::string, std::vector<std::byte>> Snapshot(const fs::path& folder,
                                                       const std::set<std::string>& unread = {}) {
  std::map<std::string, std::vector<std::byte>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_directory() || unread.contains(name)
                      ? std::vector<std::byte>{}
                      : test::ReadBytes(entry.path().string());
  }
  return files;
}

#ifdef _WIN32
// Wine lets every call through for root, and folders hold no pipes on
// Windows. The fault sweep below refuses each call of a run in turn instead.
constexpr const char* kNoAccessRules = "access rules cannot be tried here (Wine runs as root)";
constexpr const char* kNoPipesInFolders = "folders on Windows hold no pipes or devices";
#else
constexpr const char* kSheetUnreadable = "the sheet cannot be read";

#ifdef __EMSCRIPTEN__
// The in-memory file system holds every user, this process too, to the
// permission bits: the command runs here, and what it shows last is returned.
std::string RunUnprivileged(const std::string& unitsPath) {
  test::RecordingDialogs dialogs;
  dialogs.answers = {BackupAnswer::Yes};
  RunGeneration(unitsPath, {}, dialogs);
  return dialogs.events.back();
}
#else
// Runs the command in a child process as an unprivileged user (when the
// tests run as root, who passes every permission check) and returns the
// text of the box it showed last, or kSheetUnreadable when that user cannot
// read the sheet at all (its folder is out of reach), which proves nothing.
std::string RunUnprivileged(const std::string& unitsPath) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(2);
    }
    test::RecordingDialogs dialogs;
    dialogs.answers = {BackupAnswer::Yes};
    const int sheet = ::open(unitsPath.c_str(), O_RDONLY);
    if (sheet >= 0) {
      ::close(sheet);
      RunGeneration(unitsPath, {}, dialogs);
    }
    const std::string last = sheet >= 0 ? dialogs.events.back() : kSheetUnreadable;
    const bool written =
        ::write(pipeEnds[1], last.data(), last.size()) == static_cast<ssize_t>(last.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}
#endif
#endif

class ConvertFaultTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::UnitsSheet sheet;
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet.Cell(i, 5, 5) = test::kBlack;
    }
    test::WriteBitmap(unitsPath_, sheet.Pixels());
    test::WriteBytes(folder_.File("Static.spr"), std::vector<std::byte>(5000, std::byte{1}));
    test::WriteBytes(folder_.File("Static.spr.bak"), std::vector<std::byte>(300, std::byte{2}));
    // Open to the unprivileged user of RunUnprivileged.
    fs::permissions(folder_.Path(),
                    fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  }

  std::string Run(const std::string& unitsPath) {
    dialogs_.answers = {BackupAnswer::Yes};
    RunGeneration(unitsPath, {}, dialogs_);
    return dialogs_.events.back();
  }

  static std::string ErrorBox(const std::string& source, int number, const std::string& text) {
    return "warning: " + source + " caused an error (#" + std::to_string(number) + "):\n" + text;
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
  test::RecordingDialogs dialogs_;
};

TEST_F(ConvertFaultTest, ReadOnlyFolder) {
#ifdef _WIN32
  GTEST_SKIP() << kNoAccessRules;
#else
  fs::permissions(folder_.Path(), fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);
  const auto before = Snapshot(folder_.Path());
  const std::string shown = RunUnprivileged(unitsPath_);
  if (shown == kSheetUnreadable) {
    GTEST_SKIP() << "user 65534 cannot read " << unitsPath_;
  }
  EXPECT_EQ(shown, ErrorBox("Tamblor", 70, test::ErrorText(test::os_error::kAccessDenied)));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
#endif
}

// A folder under either name is never written over.
TEST_F(ConvertFaultTest, BackupOrOutputIsAFolder) {
  for (const char* name : {"Static.spr.bak", "Static.spr"}) {
    SCOPED_TRACE(name);
    fs::remove(folder_.File(name));
    fs::create_directory(folder_.File(name));
    test::WriteBytes(folder_.File(name) + "/inside", {std::byte{7}});
    const auto before = Snapshot(folder_.Path());
    dialogs_.events.clear();
    EXPECT_EQ(Run(unitsPath_), "warning: " + test::FolderError(folder_.File(name)).MessageText());
    EXPECT_EQ(Snapshot(folder_.Path()), before);
    // Refused before anything is asked: no question about a folder.
    for (const std::string& event : dialogs_.events) {
      EXPECT_EQ(event.rfind("question: ", 0), std::string::npos) << event;
    }
    fs::remove_all(folder_.File(name));
    test::WriteBytes(folder_.File(name), {std::byte{3}});
  }
}

// A pipe or device under either name is never written over, nor waited on.
TEST_F(ConvertFaultTest, BackupOrOutputIsAPipe) {
#ifdef _WIN32
  GTEST_SKIP() << kNoPipesInFolders;
#else
  if (const char* reason = test::lacking::NamedPipes()) {
    GTEST_SKIP() << reason;
  }
  for (const char* name : {"Static.spr.bak", "Static.spr"}) {
    SCOPED_TRACE(name);
    fs::remove(folder_.File(name));
    ASSERT_EQ(::mkfifo(folder_.File(name).c_str(), 0600), 0);
    const auto before = Snapshot(folder_.Path(), {name});
    EXPECT_EQ(Run(unitsPath_), ErrorBox(folder_.File(name), 75, kNotOrdinaryFileText));
    EXPECT_EQ(Snapshot(folder_.Path(), {name}), before);
    EXPECT_TRUE(fs::is_fifo(folder_.File(name)));
    fs::remove(folder_.File(name));
    test::WriteBytes(folder_.File(name), {std::byte{3}});
  }
#endif
}

TEST_F(ConvertFaultTest, WriteFailsMidway) {
  if (const char* reason = test::lacking::LimitOnFileSize()) {
    GTEST_SKIP() << reason;
  }
  const auto before = Snapshot(folder_.Path());
  std::string shown;
  {
    const test::FileSizeLimit limit(4096); // the new file is larger
    shown = Run(unitsPath_);
  }
  EXPECT_EQ(shown, ErrorBox(folder_.File("Static.spr"), 61,
                            test::ErrorText(test::os_error::kFileTooLarge)));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

// A full disk is the program's failure (its title as source); a file that
// would grow past its size limit is that file's, and names it.
TEST_F(ConvertFaultTest, FailedWriteNamesTheFileOnlyWhenItIsTooLarge) {
  const struct {
    int error;
    std::string source;
  } cases[] = {{test::os_error::kDiskFull, "Tamblor"},
               {test::os_error::kFileTooLarge, folder_.File("Static.spr")}};
  const auto before = Snapshot(folder_.Path());
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.error);
    SetFileFaultHook(
        [&](const FileEvent& event) { return event.call == FileCall::Write ? failure.error : 0; });
    const std::string shown = Run(unitsPath_);
    SetFileFaultHook({});
    EXPECT_EQ(shown, ErrorBox(failure.source, 61, test::ErrorText(failure.error)));
    EXPECT_EQ(Snapshot(folder_.Path()), before);
  }
}

TEST_F(ConvertFaultTest, MaskCannotBeRead) {
#ifdef _WIN32
  GTEST_SKIP() << kNoAccessRules;
#else
  const std::string maskPath = folder_.File("units_mask.bmp");
  test::WriteBitmap(maskPath, test::Picture(586, 586));
  fs::permissions(maskPath, fs::perms::none);
  // The snapshots read the mask as root; the in-memory file system lets no one.
  std::set<std::string> unreadable;
  if (test::lacking::kInMemoryFileSystem) {
    unreadable.insert("units_mask.bmp");
  }
  const auto before = Snapshot(folder_.Path(), unreadable);
  const std::string shown = RunUnprivileged(unitsPath_);
  if (shown == kSheetUnreadable) {
    GTEST_SKIP() << "user 65534 cannot read " << unitsPath_;
  }
  EXPECT_EQ(shown, ErrorBox(maskPath, 70, test::ErrorText(test::os_error::kAccessDenied)));
  EXPECT_EQ(Snapshot(folder_.Path(), unreadable), before);
#endif
}

TEST_F(ConvertFaultTest, UnitsPathIsAFolder) {
  fs::create_directory(folder_.File("folder.bmp"));
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(Run(folder_.File("folder.bmp")),
            "warning: " + test::FolderError(folder_.File("folder.bmp")).MessageText());
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

// Every single failing file-system call of a whole run, one at a time, as
// a device error, a full disk or a refusal, in every backup situation, of the
// conversion and of the replacement of one sprite: the folder ends
// with "Static.spr" the older file (or, only when the last step, the flush
// of the folder after the final rename, fails, the complete new one),
// "Static.spr.bak" what it was (or, after Yes, the older "Static.spr"), and
// nothing else.
struct Situation {
  std::string name;
  bool hasOutput;
  bool hasBackup;
  BackupAnswer answer;
  bool hardLinks;       // without them, the backup is a flushed copy
  bool replace = false; // a unit's picture into the older Static.spr, not a conversion
};

// Its name, for the test names that CTest shows.
void PrintTo(const Situation& c, std::ostream* out) {
  *out << c.name;
}

class FaultSweepTest : public ::testing::TestWithParam<Situation> {
protected:
  void Prepare(test::TempFolder& folder) const {
    const Situation& situation = GetParam();
    test::WriteBitmap(folder.File("units.bmp"), Sheet().Pixels());
    test::WriteBitmap(folder.File("unit.bmp"), test::Picture(64, 64, test::kBlack));
    if (situation.hasOutput) {
      test::WriteBytes(folder.File("Static.spr"), OlderOutput());
    }
    if (situation.hasBackup) {
      test::WriteBytes(folder.File("Static.spr.bak"), kOlderBackup);
    }
  }

  // Runs the command: whether it showed its success box, and its last box.
  [[nodiscard]] test::ShownRun Run(test::TempFolder& folder) const {
    test::RecordingDialogs dialogs;
    dialogs.answers = {GetParam().answer};
    const CommandOutcome outcome =
        GetParam().replace
            ? RunReplace(folder.File("Static.spr"), 0, folder.File("unit.bmp"), false, 768, dialogs)
            : RunGeneration(folder.File("units.bmp"), {}, dialogs);
    return {outcome == CommandOutcome::Succeeded,
            dialogs.events.empty() ? std::string() : dialogs.events.back()};
  }

  [[nodiscard]] int NoHardLinksUnlessTheyAre(const FileEvent& event) const {
    return event.call == FileCall::Link && !GetParam().hardLinks ? test::os_error::kNoHardLinks : 0;
  }

  static test::UnitsSheet Sheet() {
    test::UnitsSheet sheet;
    for (int i = 0; i < kSpriteCount; i += 4) {
      sheet.Cell(i, 3, i % 60) = test::kBlack;
    }
    return sheet;
  }

  void TearDown() override { SetFileFaultHook({}); }

  // The replacement reads the older file: it must be a sprite file.
  [[nodiscard]] const std::vector<std::byte>& OlderOutput() const {
    return GetParam().replace ? kOlderSpriteFile : kOlderOutput;
  }

  const std::vector<std::byte> kOlderOutput = std::vector<std::byte>(7000, std::byte{1});
  const std::vector<std::byte> kOlderSpriteFile = SerializeSpriteFile(test::WorkedExampleFile());
  const std::vector<std::byte> kOlderBackup = std::vector<std::byte>(300, std::byte{2});
};

TEST_P(FaultSweepTest, NoSingleFailingCallLosesAFileOrLeavesOne) {
  test::SweepEveryCall([&](test::TempFolder& folder) { Prepare(folder); },
                       [&](test::TempFolder& folder) { return Run(folder).succeeded; },
                       [&](const FileEvent& event) { return NoHardLinksUnlessTheyAre(event); });
}

// A second failure while the first is undone, at every call that follows
// it: a file that cannot be put back stays under its second name, which the
// error box tells.
TEST_P(FaultSweepTest, NoTwoFailingCallsLoseAFileOrLeaveOneUntold) {
  test::SweepEveryPair([&](test::TempFolder& folder) { Prepare(folder); },
                       [&](test::TempFolder& folder) { return Run(folder); },
                       [&](const FileEvent& event) { return NoHardLinksUnlessTheyAre(event); });
}

INSTANTIATE_TEST_SUITE_P(
    Situations, FaultSweepTest,
    ::testing::Values(
        Situation{"NoOlderFile", false, false, BackupAnswer::Cancel, true},
        Situation{"OlderFileWithoutBackup", true, false, BackupAnswer::Cancel, true},
        Situation{"BothReplaced", true, true, BackupAnswer::Yes, true},
        Situation{"BothKept", true, true, BackupAnswer::No, true},
        Situation{"OlderFileWithoutBackupNoHardLinks", true, false, BackupAnswer::Cancel, false},
        Situation{"BothReplacedNoHardLinks", true, true, BackupAnswer::Yes, false},
        Situation{"ReplaceWithoutBackup", true, false, BackupAnswer::Cancel, true, true},
        Situation{"ReplaceBothReplaced", true, true, BackupAnswer::Yes, true, true},
        Situation{"ReplaceBothKept", true, true, BackupAnswer::No, true, true},
        Situation{"ReplaceBothReplacedNoHardLinks", true, true, BackupAnswer::Yes, false, true}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

} // namespace
} // namespace tamblor

#include "files/FileSystem.h"
#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileFaults.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/Faults.h"
#include "support/FilledBytes.h"
#include "support/Platform.h"
#include "support/PlatformErrors.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"
#include "support/WriteAtomically.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::CaughtError;

using test::Bytes;

// What the success message shows as the file written: a path typed
// relative to the current folder becomes a full one; nothing is resolved.
TEST(FullPathTest, JoinsARelativePathToTheCurrentFolder) {
  const std::string here = fs::current_path().string();
  struct Case {
    std::string path;
    std::string full;
  };
#ifdef _WIN32
  const std::vector<Case> cases = {
      {"C:\\art\\Units.bmp", "C:\\art\\Units.bmp"},
      {"C:/art/Units.bmp", "C:\\art\\Units.bmp"},
      {"Units.bmp", here + "\\Units.bmp"},
      {".\\art\\Units.bmp", here + "\\art\\Units.bmp"},
  };
#else
  // The root folder, where the page's file system starts, ends in '/' already.
  const std::string in = here.ends_with('/') ? here : here + "/";
  const std::vector<Case> cases = {
      {"/art/units.bmp", "/art/units.bmp"},  {"/art/../units.bmp", "/art/../units.bmp"},
      {"units.bmp", in + "units.bmp"},       {"./././art/units.bmp", in + "art/units.bmp"},
      {"../units.bmp", in + "../units.bmp"},
  };
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(FullPath(c.path), c.full) << c.path;
  }
}

// A name is measured as the platform measures it: UTF-8 bytes on POSIX
// systems, UTF-16 units on Windows; the folder part does not count.
TEST(NameBeyondLimitTest, MeasuresTheNameAsThePlatformDoes) {
  std::string accented; // "é": 2 bytes, 1 UTF-16 unit
  std::string beyond16; // a character past 16 bits: 4 bytes, 2 UTF-16 units
  for (std::size_t i = 0; i < kLongestName; ++i) {
    accented += "\xC3\xA9";
  }
  for (std::size_t i = 0; i < (kLongestName + 1) / 2; ++i) {
    beyond16 += "\xF0\x9F\x98\x80";
  }
#ifdef _WIN32
  constexpr bool kCountsBytes = false;
#else
  constexpr bool kCountsBytes = true;
#endif
  struct Case {
    std::string path;
    bool beyond;
  };
  const Case cases[] = {
      {std::string(kLongestName, 'a'), false},
      {std::string(kLongestName + 1, 'a'), true},
      {std::string(300, 'f') + "/" + std::string(kLongestName, 'a'), false},
      {accented, kCountsBytes},
      {beyond16, true}, // 128 characters: 512 bytes, 256 UTF-16 units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    EXPECT_EQ(NameBeyondLimit(c.path), c.beyond);
  }
}

TEST(QueryFileTest, OnlyAMissingFileIsMissing) {
  test::TempFolder folder;
  test::WriteBytes(folder.File("file"), Bytes(5, 1));
  fs::create_directory(folder.File("folder"));
  EXPECT_EQ(QueryFile(folder.File("gone")).kind, FileKind::Missing);
  EXPECT_EQ(QueryFile(folder.File("file")).kind, FileKind::Ordinary);
  EXPECT_EQ(QueryFile(folder.File("file")).length, 5U);
  EXPECT_EQ(QueryFile(folder.File("folder")).kind, FileKind::Folder);
  EXPECT_EQ(QueryFile(test::CharacterDevice()).kind, FileKind::Other);

  // Any other failure of the question is an error, never "not there".
  const auto error = CaughtError([&] { (void)QueryFile(folder.File("file/inside")); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPathNotFound);
  SetFileFaultHook([](const FileEvent&) { return test::os_error::kDeviceError; });
  const auto injected = CaughtError([&] { (void)QueryFile(folder.File("file")); });
  SetFileFaultHook({});
  ASSERT_TRUE(injected);
  EXPECT_EQ(injected->Number(), platform_errors::kDeviceIoError);
}

TEST(InputFileTest, RefusesAnythingButAnOrdinaryFile) {
  test::TempFolder folder;
  fs::create_directory(folder.File("folder"));
  for (const std::string& path : {std::string(test::CharacterDevice()), folder.File("folder")}) {
    SCOPED_TRACE(path);
    const auto error = CaughtError([&] { InputFile file(path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kPathFileAccessError);
  }
}

TEST(InputFileTest, RefusesANamedPipeWithoutWaiting) {
  if (const char* reason = test::lacking::NamedPipes()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  const test::NamedPipe pipe(folder, "pipe"); // no writer: opening would block
  const auto error = CaughtError([&] { InputFile file(pipe.Path()); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPathFileAccessError);
}

TEST(InputFileTest, AFileThatChangesWhileBeingReadFails) {
  test::TempFolder folder;
  const std::string path = folder.File("file");
  test::WriteBytes(path, Bytes(100, 1));
  {
    InputFile longer(path);
    std::vector<std::byte> buffer(100);
    fs::resize_file(path, 150);
    longer.Read(buffer);
    const auto error = CaughtError([&] { longer.ExpectEnd(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
  }
  InputFile shorter(path);
  fs::resize_file(path, 10);
  std::vector<std::byte> buffer(150);
  const auto error = CaughtError([&] { shorter.Read(buffer); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
}

TEST(InputFileTest, ReadsAtAPositionWithoutMovingOn) {
  test::TempFolder folder;
  const std::string path = folder.File("file");
  std::vector<std::byte> numbers(100);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    numbers[i] = static_cast<std::byte>(i);
  }
  test::WriteBytes(path, numbers);
  InputFile file(path);
  std::vector<std::byte> buffer(10);
  file.ReadAt(50, buffer);
  EXPECT_EQ(buffer, std::vector<std::byte>(numbers.begin() + 50, numbers.begin() + 60));
  file.Read(buffer);
  EXPECT_EQ(buffer, std::vector<std::byte>(numbers.begin(), numbers.begin() + 10));

  // Past the end, as for a file that got shorter: 57, never a short buffer.
  for (const std::uint64_t offset : {95U, 100U, 500U}) {
    SCOPED_TRACE(offset);
    const auto error = CaughtError([&] { file.ReadAt(offset, buffer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
  }
}

// Another thread stands for another run: on Windows the lock is a mutex,
// which the thread that holds it may take again.
TEST(FolderLockTest, ASecondHolderWaitsThenGivesUpWithAClearMessage) {
  if (const char* reason = test::lacking::SecondLockHolder()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  const FolderLock first(folder.File("Static.spr"));
  std::optional<ErrorInfo> error;
  std::thread([&] {
    error = CaughtError(
        [&] { const FolderLock second(folder.File("Static.spr"), std::chrono::milliseconds(50)); });
  }).join();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPermissionDenied);
  EXPECT_EQ(error->Description(), kFolderBusyText);
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{}); // nothing left behind
}

// Tests that make a run give up shorten its wait through the seam; runs
// themselves wait ten seconds.
TEST(FolderLockTest, ALockGivenNoWaitWaitsAsLongAsTheSeamSays) {
  if (const char* reason = test::lacking::SecondLockHolder()) {
    GTEST_SKIP() << reason;
  }
  EXPECT_EQ(FolderLockWait(), FolderLock::kDefaultWait);
  EXPECT_EQ(FolderLock::kDefaultWait, std::chrono::seconds(10));
  struct WaitReset {
    WaitReset(const WaitReset&) = delete;
    WaitReset& operator=(const WaitReset&) = delete;
    explicit WaitReset(std::chrono::milliseconds wait) { SetFolderLockWait(wait); }
    ~WaitReset() { SetFolderLockWait(std::nullopt); }
  };
  constexpr std::chrono::milliseconds kShortWait{200};
  test::TempFolder folder;
  {
    const WaitReset shortened(kShortWait);
    EXPECT_EQ(FolderLockWait(), kShortWait);
    const FolderLock first(folder.File("Static.spr"));
    std::optional<ErrorInfo> error;
    std::chrono::steady_clock::duration waited{};
    std::thread([&] {
      const auto start = std::chrono::steady_clock::now();
      error = CaughtError([&] { const FolderLock second(folder.File("Static.spr")); });
      waited = std::chrono::steady_clock::now() - start;
    }).join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Description(), kFolderBusyText);
    EXPECT_GE(waited, kShortWait / 2); // timers may round; no lock is given up at once
    EXPECT_LT(waited, std::chrono::seconds(5));
  }
  EXPECT_EQ(FolderLockWait(), FolderLock::kDefaultWait);
}

TEST(FolderLockTest, IsFreeAgainOnceReleased) {
  if (const char* reason = test::lacking::SecondLockHolder()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  { const FolderLock first(folder.File("Static.spr")); }
  std::thread([&] {
    const FolderLock second(folder.File("Static.spr"), std::chrono::milliseconds(0));
  }).join();
}

TEST(StagedFileTest, KeepsThePermissionsOfTheFileItReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits: a new file takes its folder's rules";
#endif
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  test::WriteBytes(path, Bytes(10, 1));
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  test::WriteFileAtomically(path, Bytes(3, 2));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(test::ReadBytes(path), Bytes(3, 2));
}

TEST(StagedFileTest, NeverReplacesAFolder) {
  test::TempFolder folder;
  fs::create_directory(folder.File("folder"));
  const auto error =
      CaughtError([&] { test::WriteFileAtomically(folder.File("folder"), Bytes(3, 2)); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPathFileAccessError);
  EXPECT_TRUE(fs::is_directory(folder.File("folder")));
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"folder"});
}

TEST(StagedFileTest, NeverReplacesANamedPipe) {
  if (const char* reason = test::lacking::NamedPipes()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  const test::NamedPipe pipe(folder, "pipe");
  const auto error = CaughtError([&] { test::WriteFileAtomically(pipe.Path(), Bytes(3, 2)); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPathFileAccessError);
  EXPECT_TRUE(pipe.StillThere());
  std::vector<std::string> expected;
  if (test::NamedPipe::kListedInFolder) {
    expected.emplace_back("pipe");
  }
  EXPECT_EQ(folder.Listing(), expected);
}

// Stale temporary files of earlier crashes take no name from a new run.
TEST(StagedFileTest, PassesOverNamesThatAreTaken) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  int clashes = 3;
  SetFileFaultHook([&](const FileEvent& event) {
    return event.call == FileCall::Create && clashes-- > 0 ? test::os_error::kExists : 0;
  });
  test::WriteFileAtomically(path, Bytes(3, 2));
  SetFileFaultHook({});
  EXPECT_EQ(test::ReadBytes(path), Bytes(3, 2));
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"Static.spr"});
}

TEST(StagedFileTest, TemporaryFileGoesWithTheObjectOrOnATerminationSignal) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  {
    const StagedFile staged(path, Bytes(3, 2));
    EXPECT_EQ(folder.Listing().size(), 1U);
  }
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{});
  {
    const StagedFile staged(path, Bytes(3, 2));
    RemoveTemporaryFilesNow();
#ifndef _WIN32
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{});
#endif
  }
  // Windows may keep the name of a removed file until it is closed, as the
  // stopping process does.
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{});
}

TEST(StagedFileTest, IsWrittenInPartsAndOverAtAPosition) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  FileCommit commit;
  StagedFile& staged = commit.Add(path, WhenTaken::Replace);
  staged.Write(Bytes(5000, 1)); // more than a page, so part of it starts for the disk
  staged.Write(Bytes(3000, 2));
  staged.WriteAt(4990, Bytes(20, 3));
  EXPECT_EQ(staged.Length(), 8000U);
  // Only over what is written: a fault of the caller, which changes nothing.
  EXPECT_THROW(staged.WriteAt(7990, Bytes(20, 4)), std::logic_error);
  EXPECT_THROW(staged.WriteAt(8001, {}), std::logic_error);
  EXPECT_TRUE(commit.Commit().empty());

  std::vector<std::byte> expected = Bytes(4990, 1);
  for (const std::vector<std::byte>& part : {Bytes(20, 3), Bytes(8000 - 5010, 2)}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(test::ReadBytes(path), expected);
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"Static.spr"});
}

// The flush comes with the commit: when it fails, the file there stays and
// the new one goes.
TEST(StagedFileTest, AFailedFlushCommitsNothing) {
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  test::WriteBytes(path, Bytes(10, 1));
  {
    FileCommit commit;
    commit.Add(path, WhenTaken::KeepBackup, path + ".bak").Write(Bytes(3, 2));
    SetFileFaultHook([](const FileEvent& event) {
      return event.call == FileCall::Flush ? test::os_error::kDeviceError : 0;
    });
    const auto error = CaughtError([&] { static_cast<void>(commit.Commit()); });
    SetFileFaultHook({});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
  }
  EXPECT_EQ(test::ReadBytes(path), Bytes(10, 1));
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"Static.spr"});
}

TEST(StagedFileTest, CommitWithBackupWhenTheBackupIsTheSameFile) {
  if (const char* reason = test::lacking::HardLinks()) {
    GTEST_SKIP() << reason;
  }
  test::TempFolder folder;
  const std::string path = folder.File("Static.spr");
  test::WriteBytes(path, Bytes(10, 1));
  fs::create_hard_link(path, path + ".bak");
  FileCommit commit;
  commit.Add(path, WhenTaken::KeepBackup, path + ".bak").Write(Bytes(3, 2));
  EXPECT_TRUE(commit.Commit().empty());
  EXPECT_EQ(test::ReadBytes(path), Bytes(3, 2));
  EXPECT_EQ(test::ReadBytes(path + ".bak"), Bytes(10, 1));
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"Static.spr", "Static.spr.bak"}));
}

// The ways a name is taken only while it is free: a rename that refuses to
// replace (renameat2 with RENAME_NOREPLACE on Linux, MoveFileExW on
// Windows); where the file system lacks it (the seam answers it with
// EINVAL, as such a file system does), a hard link, then the removal of the
// first name; where hard links are missing too, a look, then a rename.
enum class FreeNameWay { NoReplaceRename, LinkThenRemove, LookThenRename };

class RefuseTakenNameTest : public ::testing::TestWithParam<FreeNameWay> {
protected:
  void SetUp() override {
    SetFileFaultHook([this](const FileEvent& event) { return Answer(event); });
  }
  void TearDown() override { SetFileFaultHook({}); }

  // What the seam answers so that the commit takes the way of the test,
  // after appear_ has seen the call.
  int Answer(const FileEvent& event) {
    if (appear_) {
      appear_(event);
    }
    const FreeNameWay way = GetParam();
    if (event.call == FileCall::Link) {
      linkedTo_.insert(event.target);
      return way == FreeNameWay::LookThenRename ? test::os_error::kNoHardLinks : 0;
    }
#ifndef _WIN32
    // A rename to a free name that no link was tried for first is the one
    // that refuses to replace.
    if (event.call == FileCall::Rename && way != FreeNameWay::NoReplaceRename &&
        !linkedTo_.contains(event.target) && !fs::exists(fs::symlink_status(event.target))) {
      return EINVAL;
    }
#endif
    return 0;
  }

  // Makes a file of their own appear at name just before the first call
  // that would give a file that name.
  void AppearAtTheNaming(const std::string& name, const std::vector<std::byte>& theirs) {
    appear_ = [=, appeared = false](const FileEvent& event) mutable {
      if (!appeared && (event.call == FileCall::Rename || event.call == FileCall::Link) &&
          event.target == name) {
        test::WriteBytes(name, theirs);
        appeared = true;
      }
    };
  }

  // The commit's own link, not one that the hook refuses, is what the
  // ways with links try.
  [[nodiscard]] const char* LackingRealLinks() const {
    return GetParam() != FreeNameWay::LookThenRename ? test::lacking::HardLinks() : nullptr;
  }

  test::TempFolder folder_;
  std::string path_ = folder_.File("Units.bmp");
  std::function<void(const FileEvent&)> appear_;
  std::set<std::string> linkedTo_;
};

TEST_P(RefuseTakenNameTest, WritesTheFileWhereNothingIs) {
  if (const char* reason = LackingRealLinks()) {
    GTEST_SKIP() << reason;
  }
  FileCommit commit;
  commit.Add(path_, WhenTaken::Refuse).Write(Bytes(3, 2));
  EXPECT_TRUE(commit.Commit().empty());
  EXPECT_EQ(test::ReadBytes(path_), Bytes(3, 2));
  EXPECT_EQ(folder_.Listing(), std::vector<std::string>{"Units.bmp"});
}

// The refusal of a name taken: 58 with the platform's text.
void ExpectTakenName(const std::optional<ErrorInfo>& error, const std::string& path) {
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kFileExists);
  EXPECT_EQ(error->Source(), path);
#ifdef _WIN32
  // MoveFileExW answers ERROR_ALREADY_EXISTS, whose text differs.
  EXPECT_TRUE(error->Description() == test::ErrorText(test::os_error::kExists) ||
              error->Description() == test::ErrorText(ERROR_ALREADY_EXISTS))
      << error->Description();
#else
  EXPECT_EQ(error->Description(), test::ErrorText(test::os_error::kExists));
#endif
}

TEST_P(RefuseTakenNameTest, LeavesAFileThatAppearedMeanwhile) {
  if (const char* reason = LackingRealLinks()) {
    GTEST_SKIP() << reason;
  }
  {
    FileCommit commit(FailureSource::OutputPath);
    commit.Add(path_, WhenTaken::Refuse).Write(Bytes(3, 2));
    test::WriteBytes(path_, Bytes(10, 1));
    ExpectTakenName(CaughtError([&] { static_cast<void>(commit.Commit()); }), path_);
    EXPECT_EQ(test::ReadBytes(path_), Bytes(10, 1));
    // The failed commit has removed its temporary file already.
    EXPECT_EQ(folder_.Listing(), std::vector<std::string>{"Units.bmp"});
  }
  EXPECT_EQ(folder_.Listing(), std::vector<std::string>{"Units.bmp"});
  EXPECT_EQ(test::ReadBytes(path_), Bytes(10, 1));
}

// Under every rule, a name that was free at the first look and is taken
// when the commit names its file (before the commit looks again, or between
// that look and the rename) stays with the file that took it: the commit
// fails, naming it, and everything else is as it was.
TEST_P(RefuseTakenNameTest, NoRuleTakesANameThatAppeared) {
  if (const char* reason = LackingRealLinks()) {
    GTEST_SKIP() << reason;
  }
  struct Case {
    const char* name;
    WhenTaken whenTaken;
    bool outputThere; // the older file at the output's name
    bool atTheRename; // else before the commit looks
  };
  const std::string backup = path_ + ".bak";
  for (const Case& c : {
           Case{"refused", WhenTaken::Refuse, false, false},
           Case{"refused, at the rename", WhenTaken::Refuse, false, true},
           Case{"replaced", WhenTaken::Replace, false, false},
           Case{"replaced, at the rename", WhenTaken::Replace, false, true},
           Case{"output of a backup", WhenTaken::KeepBackup, false, false},
           Case{"output of a backup, at the rename", WhenTaken::KeepBackup, false, true},
           Case{"backup", WhenTaken::KeepBackup, true, false},
           Case{"backup, at the rename", WhenTaken::KeepBackup, true, true},
       }) {
    SCOPED_TRACE(c.name);
    if (c.atTheRename && GetParam() == FreeNameWay::LookThenRename) {
      continue; // the one moment that this way cannot see: the folder lock keeps other runs out
    }
    fs::remove_all(folder_.Path());
    fs::create_directory(folder_.Path());
    if (c.outputThere) {
      test::WriteBytes(path_, Bytes(7, 1));
    }
    // The backup's name when the output has an older file; else the output's.
    const std::string appearing = c.outputThere ? backup : path_;
    const test::FolderSnapshot before = test::SnapshotOf(folder_.Path());
    {
      FileCommit commit;
      commit.Add(path_, c.whenTaken, backup).Write(Bytes(3, 2));
      if (c.atTheRename) {
        AppearAtTheNaming(appearing, Bytes(10, 9));
      } else {
        test::WriteBytes(appearing, Bytes(10, 9));
      }
      ExpectTakenName(CaughtError([&] { static_cast<void>(commit.Commit()); }), appearing);
      appear_ = {};
    }
    test::FolderSnapshot expected = before;
    expected[fs::path(appearing).filename().string()] = Bytes(10, 9);
    EXPECT_EQ(test::SnapshotOf(folder_.Path()), expected);
  }
}

#ifndef _WIN32
TEST_P(RefuseTakenNameTest, LeavesAFolderOrALinkThatAppearedMeanwhile) {
  if (const char* reason = LackingRealLinks()) {
    GTEST_SKIP() << reason;
  }
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "dangling link");
    {
      FileCommit commit;
      commit.Add(path_, WhenTaken::Refuse).Write(Bytes(3, 2));
      if (folder) {
        fs::create_directory(path_);
      } else {
        fs::create_symlink(folder_.File("nowhere"), path_);
      }
      const auto error = CaughtError([&] { static_cast<void>(commit.Commit()); });
      ASSERT_TRUE(error);
      EXPECT_EQ(error->Number(), platform_errors::kFileExists);
    }
    EXPECT_EQ(folder_.Listing(), std::vector<std::string>{"Units.bmp"});
    EXPECT_EQ(fs::is_directory(fs::symlink_status(path_)), folder);
    fs::remove(path_);
  }
}
#endif

// Refused at whichever call gives the file its name.
TEST_P(RefuseTakenNameTest, AnotherFailureWritesNothing) {
  SetFileFaultHook([&](const FileEvent& event) {
    const int way = Answer(event);
    if (way != 0) {
      return way;
    }
    return event.call == FileCall::Link || event.call == FileCall::Rename
               ? test::os_error::kAccessDenied
               : 0;
  });
  {
    FileCommit commit;
    commit.Add(path_, WhenTaken::Refuse).Write(Bytes(3, 2));
    const auto error = CaughtError([&] { static_cast<void>(commit.Commit()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kPermissionDenied);
  }
  EXPECT_EQ(folder_.Listing(), std::vector<std::string>{});
}

#ifdef _WIN32
const auto kFreeNameWays = ::testing::Values(FreeNameWay::NoReplaceRename);
#else
const auto kFreeNameWays = ::testing::Values(
    FreeNameWay::NoReplaceRename, FreeNameWay::LinkThenRemove, FreeNameWay::LookThenRename);
#endif

std::string WayName(const ::testing::TestParamInfo<FreeNameWay>& paramInfo) {
  constexpr std::array<const char*, 3> kNames = {"NoReplaceRename", "LinkThenRemove",
                                                 "LookThenRename"};
  return kNames.at(static_cast<std::size_t>(paramInfo.param));
}

INSTANTIATE_TEST_SUITE_P(Ways, RefuseTakenNameTest, kFreeNameWays, WayName);

} // namespace
} // namespace tamblor

namespace tamblor {
namespace {

// A name as long as the file system allows still gets its temporary file
// beside it: the suffix never pushes it over the limit.
TEST(StagedFileTest, TheLongestNameTakesItsTemporaryFile) {
  std::string accented; // two bytes a letter: the cut must not split one
  for (int i = 0; i < 125; ++i) {
    accented += "\xC3\x9C"; // Ü
  }
  for (const std::string& name : {std::string(251, 'u') + ".bmp", accented + ".bmp"}) {
    SCOPED_TRACE(name.size());
    test::TempFolder folder;
    // The name's UTF-8 as the file layer takes it, whatever the narrow
    // character set of the test's own library calls.
    const std::string path = folder.File("x").substr(0, folder.File("x").size() - 1) + name;
    test::WriteFileAtomically(path, Bytes(3, 2));
    const InputFile written(path);
    EXPECT_EQ(written.Length(), 3U);
    EXPECT_EQ(folder.Listing().size(), 1U);
  }
}

} // namespace
} // namespace tamblor

// What a commit does with the names it no longer needs, and with names at
// the length limit: a removal that fails is tried again once, then reported;
// the list of temporary files grows with the run; a backup or output name
// is never another file of the run; folders are listed through the seam.

#include "errors/ErrorInfo.h"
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

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::CaughtError;

using test::Bytes;

std::string NameOf(const std::string& path) {
  return path.substr(FolderPartLength(path));
}

// Fails the first `failures` removals with access denied.
class FailingRemovals {
public:
  explicit FailingRemovals(int failures) {
    SetFileFaultHook([this, failures](const FileEvent& event) {
      if (event.call != FileCall::Remove) {
        return 0;
      }
      ++calls_;
      return calls_ <= failures ? test::os_error::kAccessDenied : 0;
    });
  }
  ~FailingRemovals() { SetFileFaultHook({}); }
  FailingRemovals(const FailingRemovals&) = delete;
  FailingRemovals& operator=(const FailingRemovals&) = delete;

private:
  int calls_ = 0;
};

struct CommitCase {
  const char* name;
  bool keepsASecondName;           // of a file it replaces: removed once the commit holds
  std::vector<std::string> before; // files there first, each with its own bytes
  // Adds the outputs; returns their names.
  std::function<std::vector<std::string>(FileCommit&, const test::TempFolder&)> add;
};

const std::vector<CommitCase>& Cases() {
  static const std::vector<CommitCase> cases = {
      {"OlderBackupReplaced",
       true,
       {"Static.spr", "Static.spr.bak"},
       [](FileCommit& commit, const test::TempFolder& folder) {
         commit.Add(folder.File("Static.spr"), WhenTaken::KeepBackup, folder.File("Static.spr.bak"))
             .Write(Bytes(3, 9));
         return std::vector<std::string>{"Static.spr", "Static.spr.bak"};
       }},
      {"NewNameTaken",
       false,
       {},
       [](FileCommit& commit, const test::TempFolder& folder) {
         commit.Add(folder.File("units.bmp"), WhenTaken::Refuse).Write(Bytes(3, 9));
         return std::vector<std::string>{"units.bmp"};
       }},
      {"TwoReplaced",
       true,
       {"units.bmp", "units_mask.bmp"},
       [](FileCommit& commit, const test::TempFolder& folder) {
         commit.Add(folder.File("units.bmp"), WhenTaken::Replace).Write(Bytes(3, 9));
         commit.Add(folder.File("units_mask.bmp"), WhenTaken::Replace).Write(Bytes(4, 9));
         return std::vector<std::string>{"units.bmp", "units_mask.bmp"};
       }},
  };
  return cases;
}

// Whatever a removal that fails leaves in the folder is reported, and only
// that; one failure is made good by the second try.
TEST(LeftFilesTest, AFailedRemovalIsTriedAgainThenReported) {
  for (const CommitCase& run : Cases()) {
    for (const int failures : {0, 1, 1000}) {
      SCOPED_TRACE(testing::Message() << run.name << ", " << failures << " failures");
      test::TempFolder folder;
      for (std::size_t i = 0; i < run.before.size(); ++i) {
        test::WriteBytes(folder.File(run.before[i]), Bytes(10 + i, static_cast<int>(i + 1)));
      }
      LeftFiles left;
      std::vector<std::string> outputs;
      {
        const FailingRemovals removals(failures);
        FileCommit commit;
        outputs = run.add(commit, folder);
        left = commit.Commit();
      }
      std::set<std::string> leftNames;
      for (const std::string& path : left) {
        EXPECT_EQ(FolderPartLength(path), folder.File("x").size() - 1) << path;
        EXPECT_TRUE(fs::exists(path)) << path;
        leftNames.insert(NameOf(path));
      }
      std::set<std::string> stray;
      for (const std::string& name : folder.Listing()) {
        if (std::find(outputs.begin(), outputs.end(), name) == outputs.end()) {
          stray.insert(name);
        }
      }
      EXPECT_EQ(stray, leftNames);
      if (failures < 2) {
        EXPECT_TRUE(left.empty());
      } else if (run.keepsASecondName) {
        EXPECT_FALSE(left.empty());
      }
      EXPECT_EQ(test::ReadBytes(folder.File(outputs.front())), Bytes(3, 9));
    }
  }
}

struct FailedRunCase {
  const char* name;
  std::vector<const char*> before; // the files there first
  FileCall failing;                // the first call of this kind ...
  const char* on;                  // ... about a name starting so (new name, or path) fails
  std::function<void(FileCommit&, const test::TempFolder&)> write;
};

// A run that fails, and whose every removal is refused too: the files it
// leaves are those of the folder before, as they were, and the new names
// that its error ends with, one NotRemovedText line each.
TEST(LeftFilesTest, AFailedRunNamesEveryFileItCouldNotRemove) {
  const auto add = [](FileCommit& commit, const test::TempFolder& folder, const char* name,
                      WhenTaken whenTaken = WhenTaken::Refuse) {
    commit.Add(folder.File(name), whenTaken, folder.File(std::string(name) + ".bak"))
        .Write(Bytes(3, 9));
  };
  const std::vector<FailedRunCase> cases = {
      {"WhileWriting",
       {},
       FileCall::Write,
       "units.bmp",
       [&](FileCommit& c, const test::TempFolder& f) { add(c, f, "units.bmp"); }},
      {"AtTheSecondName",
       {},
       FileCall::Rename,
       "units_mask.bmp",
       [&](FileCommit& c, const test::TempFolder& f) {
         add(c, f, "units.bmp");
         add(c, f, "units_mask.bmp");
       }},
      {"AfterTheBackup",
       {"Static.spr"},
       FileCall::Rename,
       "Static.spr",
       [&](FileCommit& c, const test::TempFolder& f) {
         add(c, f, "Static.spr", WhenTaken::KeepBackup);
       }},
  };
  for (const FailedRunCase& run : cases) {
    SCOPED_TRACE(run.name);
    test::TempFolder folder;
    for (const char* name : run.before) {
      test::WriteBytes(folder.File(name), Bytes(10, 1));
    }
    const test::FolderSnapshot before = test::SnapshotOf(folder.Path());
    bool failed = false;
    SetFileFaultHook([&](const FileEvent& event) {
      if (event.call == FileCall::Remove) {
        return test::os_error::kAccessDenied;
      }
      const std::string& about = event.target.empty() ? event.path : event.target;
      // A write is about the new file's temporary name: the name, then a suffix.
      if (!failed && event.call == run.failing && about.rfind(folder.File(run.on), 0) == 0) {
        failed = true;
        return test::os_error::kDeviceError;
      }
      return 0;
    });
    std::optional<ErrorInfo> error;
    {
      FileCommit commit;
      error = CaughtError(
          [&] { static_cast<void>(commit.Commit([&] { run.write(commit, folder); })); });
    }
    SetFileFaultHook({});
    ASSERT_TRUE(failed);
    ASSERT_TRUE(error);
    const test::FolderSnapshot after = test::SnapshotOf(folder.Path());
    std::string told = test::ErrorText(test::os_error::kDeviceError);
    for (const auto& [name, bytes] : after) {
      if (const auto there = before.find(name); there != before.end()) {
        EXPECT_EQ(bytes, there->second) << name;
      } else {
        told += "\n" + NotRemovedText(folder.File(name));
      }
    }
    EXPECT_GT(after.size(), before.size()) << "no removal was refused";
    // The order of the lines is the order of the removals: compare as sets.
    const auto lines = [](const std::string& text) {
      std::multiset<std::string> set;
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        set.insert(text.substr(start, end - start));
      }
      set.insert(text.substr(start));
      return set;
    };
    EXPECT_EQ(lines(error->Description()), lines(told));
  }
}

// The list of temporary files that a termination signal removes has room
// for every file of a run, however many.
TEST(TemporaryFilesTest, AsManyAsARunStagesAreListedAndCommitted) {
  constexpr int kFiles = 40;
  test::TempFolder folder;
  {
    std::vector<std::unique_ptr<StagedFile>> staged;
    staged.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      staged.push_back(
          std::make_unique<StagedFile>(folder.File("s" + std::to_string(i)), Bytes(2, i)));
    }
    EXPECT_EQ(folder.Listing().size(), static_cast<std::size_t>(kFiles));
    RemoveTemporaryFilesNow();
#ifndef _WIN32 // Windows may keep a removed name until its file is closed
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{});
#endif
  }
  FileCommit commit;
  for (int i = 0; i < kFiles; ++i) {
    commit.Add(folder.File("f" + std::to_string(i)), WhenTaken::Refuse).Write(Bytes(2, i));
  }
  EXPECT_TRUE(commit.Commit().empty());
  EXPECT_EQ(folder.Listing().size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(test::ReadBytes(folder.File("f39")), Bytes(2, 39));
}

// A backup name cut to the limit that comes out as the file's own name, in
// any letter case, or two outputs under one name, are refused before
// anything is written.
TEST(NameLimitTest, ABackupOrOutputNameIsNeverAnotherFileOfTheRun) {
  test::TempFolder folder;
  const std::string cut = std::string(kLongestName - 4, 'n');
  struct Case {
    const char* name;
    std::string path;
    std::string backup;
    std::string second; // a second output, or none
    std::string refused;
  };
  const std::vector<Case> cases = {
      {"BackupIsItself", folder.File(cut + ".bak"), folder.File(cut + ".bak"), "",
       folder.File(cut + ".bak")},
      {"BackupIsItselfInOtherCase", folder.File(cut + ".BAK"), folder.File(cut + ".bak"), "",
       folder.File(cut + ".BAK")},
      {"SecondOutputIsTheBackup", folder.File("a.spr"), folder.File("a.spr.bak"),
       folder.File("A.SPR.BAK"), folder.File("A.SPR.BAK")},
      {"SecondOutputIsTheFirst", folder.File("a.spr"), folder.File("a.spr.bak"),
       folder.File("a.spr"), folder.File("a.spr")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(c.path, Bytes(5, 1));
    const std::vector<std::string> before = folder.Listing();
    const auto error = CaughtError([&] {
      FileCommit commit;
      commit.Add(c.path, WhenTaken::KeepBackup, c.backup).Write(Bytes(3, 2));
      if (!c.second.empty()) {
        commit.Add(c.second, WhenTaken::Replace).Write(Bytes(3, 2));
      }
      static_cast<void>(commit.Commit());
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number(), platform_errors::kPathFileAccessError);
    EXPECT_EQ(error->Source(), c.refused);
    EXPECT_EQ(test::ReadBytes(c.path), Bytes(5, 1));
    EXPECT_EQ(folder.Listing(), before);
    fs::remove(c.path);
  }
  EXPECT_TRUE(SameName("Static.spr", "STATIC.SPR"));
  EXPECT_FALSE(SameName("Static.spr", "Static.spr.bak"));
}

// The temporary name of a file whose name is at the limit is cut, never the
// file's own name or one it replaces.
TEST(NameLimitTest, TemporaryNamesBesideNamesAtTheLimitAreTheirOwn) {
  for (std::size_t length = 250; length <= kLongestName; ++length) {
    SCOPED_TRACE(length);
    test::TempFolder folder;
    // A name that looks like a temporary name itself.
    std::string name = std::string(length - 11, 't') + ".tmp-abcdef";
    const std::string path = folder.File(name);
    test::WriteBytes(path, Bytes(5, 1));
    FileCommit commit;
    commit.Add(path, WhenTaken::KeepBackup, path.substr(0, path.size() - 4) + ".bak")
        .Write(Bytes(3, 2));
    EXPECT_TRUE(commit.Commit().empty());
    EXPECT_EQ(test::ReadBytes(path), Bytes(3, 2));
    EXPECT_EQ(test::ReadBytes(path.substr(0, path.size() - 4) + ".bak"), Bytes(5, 1));
    EXPECT_EQ(folder.Listing().size(), 2U);
  }
}

TEST(ListFolderTest, ListsNamesAndMarksFolders) {
  test::TempFolder folder;
  test::WriteBytes(folder.File("Units_Mask.bmp"), Bytes(1, 1));
  test::WriteBytes(folder.File("b"), Bytes(1, 1));
  fs::create_directory(folder.File("sub"));
  std::vector<FolderEntry> entries = ListFolder(folder.File(""));
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].name, "Units_Mask.bmp");
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].isFolder);
}

TEST(ListFolderTest, FailsThroughTheSeamAndForAMissingFolder) {
  test::TempFolder folder;
  std::vector<FileEvent> seen;
  SetFileFaultHook([&](const FileEvent& event) {
    seen.push_back(event);
    return event.call == FileCall::List ? test::os_error::kDeviceError : 0;
  });
  const auto failed = CaughtError([&] { static_cast<void>(ListFolder(folder.File(""))); });
  SetFileFaultHook({});
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->Number(), platform_errors::kDeviceIoError);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].path, folder.File(""));
  const auto missing = CaughtError([&] { static_cast<void>(ListFolder(folder.File("missing"))); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->Number(), PlatformError(test::os_error::kFolderNotFound).Number());
}

} // namespace
} // namespace tamblor

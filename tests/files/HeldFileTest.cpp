// Windows only: files that another program holds open for a moment are
// waited for, and the names that Windows keeps for devices are never taken
// for files.

#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/TempFolder.h"
#include "support/WriteAtomically.h"

#include <gtest/gtest.h>

#include "files/Win32Api.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::CaughtError;

const std::vector<std::byte> kOld(40, std::byte{1});
const std::vector<std::byte> kNew(70, std::byte{2});

// Fails the calls of one kind about one path (any path when empty) with
// error, the first `failures` times; counts how often such a call was tried.
class FaultyCalls {
public:
  FaultyCalls(FileCall call, std::string path, int error, int failures)
      : call_(call), path_(std::move(path)) {
    SetFileFaultHook([this, error, failures](const FileEvent& event) {
      // A rename is about its new name, the others about their path.
      const std::string& about = event.call == FileCall::Rename ? event.target : event.path;
      if (event.call != call_ || (!path_.empty() && about != path_)) {
        return 0;
      }
      return ++attempts_ <= failures ? error : 0;
    });
  }
  ~FaultyCalls() { SetFileFaultHook({}); }
  FaultyCalls(const FaultyCalls&) = delete;
  FaultyCalls& operator=(const FaultyCalls&) = delete;

  [[nodiscard]] int Attempts() const { return attempts_; }

private:
  FileCall call_;
  std::string path_;
  int attempts_ = 0;
};

// A call of the file layer on the file "target" of folder, and the kind of
// operating-system call it makes about that path.
struct Operation {
  std::string name;
  FileCall call;
  std::function<void(const test::TempFolder& folder)> run;
};

std::vector<Operation> Operations() {
  return {
      {"Read", FileCall::Open,
       [](const test::TempFolder& folder) {
         InputFile file(folder.File("target"));
         std::vector<std::byte> bytes(kOld.size());
         file.Read(bytes);
         EXPECT_EQ(bytes, kOld);
       }},
      {"Query", FileCall::Stat,
       [](const test::TempFolder& folder) {
         EXPECT_EQ(QueryFile(folder.File("target")).length, kOld.size());
       }},
      {"ReplaceByRename", FileCall::Rename,
       [](const test::TempFolder& folder) {
         test::WriteFileAtomically(folder.File("target"), kNew);
         EXPECT_EQ(test::ReadBytes(folder.File("target")), kNew);
       }},
  };
}

struct Held {
  const char* name;
  int error;
};

// What Windows answers while another program holds the file.
constexpr Held kHeldErrors[] = {
    {"SharingViolation", ERROR_SHARING_VIOLATION},
    {"LockViolation", ERROR_LOCK_VIOLATION},
    {"AccessDenied", ERROR_ACCESS_DENIED}, // a rename over a file open without FILE_SHARE_DELETE
};

TEST(HeldFileTest, ACallThatFindsTheFileHeldForAMomentSucceeds) {
  for (const Operation& operation : Operations()) {
    for (const Held& held : kHeldErrors) {
      SCOPED_TRACE(operation.name + " " + held.name);
      const test::TempFolder folder;
      test::WriteBytes(folder.File("target"), kOld);
      const FaultyCalls faults(operation.call, folder.File("target"), held.error, 3);
      const auto error = CaughtError([&] { operation.run(folder); });
      EXPECT_FALSE(error) << error->MessageText();
      EXPECT_EQ(faults.Attempts(), 4); // each attempt asked the seam
      EXPECT_EQ(folder.Listing(), std::vector<std::string>{"target"});
    }
  }
}

TEST(HeldFileTest, ACallThatFindsTheFileHeldForLongGivesUp) {
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    const test::TempFolder folder;
    test::WriteBytes(folder.File("target"), kOld);
    const FaultyCalls faults(operation.call, folder.File("target"), ERROR_SHARING_VIOLATION,
                             1000000);
    const auto started = std::chrono::steady_clock::now();
    const auto error = CaughtError([&] { operation.run(folder); });
    // A hang guard only: the wait lasts about two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), platform_errors::kPermissionDenied);
    EXPECT_EQ(error->Description(), PlatformError(ERROR_SHARING_VIOLATION).Description());
    EXPECT_GE(faults.Attempts(), 3);
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"target"});
    EXPECT_EQ(test::ReadBytes(folder.File("target")), kOld);
  }
}

// Errors that waiting cannot cure fail at once: a missing file, a name
// taken, and a new file that the folder refuses (nobody can hold a name
// that does not exist yet).
TEST(HeldFileTest, ErrorsThatWaitingCannotCureAreNotRetried) {
  struct Case {
    const char* name;
    FileCall call;
    int error;
    bool targetExists;
    std::function<void(const test::TempFolder& folder)> run;
  };
  const std::vector<Case> cases = {
      {"MissingFile", FileCall::Open, ERROR_FILE_NOT_FOUND, true,
       [](const test::TempFolder& folder) { InputFile file(folder.File("target")); }},
      // Something took the free name after it was looked at.
      {"NameTaken", FileCall::Rename, ERROR_FILE_EXISTS, false,
       [](const test::TempFolder& folder) {
         FileCommit commit;
         commit.Add(folder.File("target"), WhenTaken::Refuse).Write(kNew);
         EXPECT_TRUE(commit.Commit().empty());
       }},
      {"FolderRefusesNewFile", FileCall::Create, ERROR_ACCESS_DENIED, false,
       [](const test::TempFolder& folder) { StagedFile staged(folder.File("target"), kNew); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempFolder folder;
    if (c.targetExists) {
      test::WriteBytes(folder.File("target"), kOld);
    }
    // A new file gets a temporary name of its own: its first creation fails.
    const FaultyCalls faults(c.call, c.call == FileCall::Create ? "" : folder.File("target"),
                             c.error, 1);
    const auto error = CaughtError([&] { c.run(folder); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Description(), PlatformError(c.error).Description());
    EXPECT_EQ(faults.Attempts(), 1);
  }
}

// A file that another thread of this process holds without sharing stands
// for another program: the rename over it waits until it is let go.
TEST(HeldFileTest, ARenameWaitsUntilTheHolderLetsGo) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File("target"), kOld);
  HANDLE held = ::CreateFileW(Utf16(folder.File("target")).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread holder([held] {
    ::Sleep(300);
    ::CloseHandle(held);
  });
  const auto error = CaughtError([&] { test::WriteFileAtomically(folder.File("target"), kNew); });
  holder.join();
  EXPECT_FALSE(error) << error->MessageText();
  EXPECT_EQ(test::ReadBytes(folder.File("target")), kNew);
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"target"});
}

// The ways another program may hold a file open for longer than a call
// waits, all of which make Windows refuse a rename over the file.
struct Holder {
  const char* name;
  DWORD access;
  DWORD share;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr Holder kHolders[] = {
    {"ForbidsDeleting", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
    {"LetsOthersDelete", GENERIC_READ, kShareAll},
    // A handle for the attributes only, as virus scanners and indexers open
    // files, takes no part in sharing: any share mode lets every other open
    // through, yet the rename over the file is refused.
    {"AttributesOnlySharingNothing", FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0},
    {"AttributesOnlySharingAll", FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll},
    {"SynchronizeOnly", SYNCHRONIZE, 0},
};

HANDLE Hold(const std::string& path, DWORD access, DWORD share) {
  return ::CreateFileW(Utf16(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void ExpectNamedAsHeld(const std::optional<ErrorInfo>& error, const std::string& path) {
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kPermissionDenied);
  EXPECT_EQ(error->Source(), path);
  EXPECT_EQ(error->Description(), PlatformError(ERROR_SHARING_VIOLATION).Description());
}

// Held for longer than a call waits, a file is named in the error with the
// same message however its holder opened it.
TEST(HeldFileTest, AFileHeldForLongIsNamedWhateverItsHolderShares) {
  for (const Holder& holder : kHolders) {
    SCOPED_TRACE(holder.name);
    const test::TempFolder folder;
    test::WriteBytes(folder.File("target"), kOld);
    HANDLE held = Hold(folder.File("target"), holder.access, holder.share);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto error = CaughtError([&] { test::WriteFileAtomically(folder.File("target"), kNew); });
    ::CloseHandle(held);
    ExpectNamedAsHeld(error, folder.File("target"));
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"target"});
    EXPECT_EQ(test::ReadBytes(folder.File("target")), kOld);
  }
}

// The backup's rename over the previous backup meets its holder the same way.
TEST(HeldFileTest, ABackupHeldForLongIsNamedWhateverItsHolderShares) {
  const std::vector<std::byte> kOldBackup(20, std::byte{3});
  for (const Holder& holder : kHolders) {
    SCOPED_TRACE(holder.name);
    const test::TempFolder folder;
    test::WriteBytes(folder.File("target"), kOld);
    test::WriteBytes(folder.File("target.bak"), kOldBackup);
    HANDLE held = Hold(folder.File("target.bak"), holder.access, holder.share);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto error = CaughtError([&] {
      FileCommit commit;
      commit.Add(folder.File("target"), WhenTaken::KeepBackup, folder.File("target.bak"))
          .Write(kNew);
      static_cast<void>(commit.Commit());
    });
    ::CloseHandle(held);
    ExpectNamedAsHeld(error, folder.File("target.bak"));
    EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"target", "target.bak"}));
    EXPECT_EQ(test::ReadBytes(folder.File("target")), kOld);
    EXPECT_EQ(test::ReadBytes(folder.File("target.bak")), kOldBackup);
  }
}

// A file that another program deleted while a handle to it is still open
// keeps its name until the last handle closes, and Windows refuses every
// open of the name and every rename over it with access denied (delete
// pending): it is named as held too. Wine 8 reproduces the refused rename
// but still lets the file be opened, so there it is found held through the
// holder's open handle; the refusal of the open is met on Windows only.
// DeleteFileW is no way to make one on current Windows, which takes the name
// away at once where the file system allows it, so that the write succeeds.
TEST(HeldFileTest, AFileDeletedWhileHeldIsNamed) {
  struct Deletion {
    const char* name;
    std::function<void(HANDLE held, const std::string& path)> remove;
  };
  const std::vector<Deletion> deletions = {
      {"ThroughTheHoldersHandle",
       [](HANDLE held, const std::string& /*path*/) {
         FILE_DISPOSITION_INFO disposition{TRUE};
         EXPECT_NE(::SetFileInformationByHandle(held, FileDispositionInfo, &disposition,
                                                sizeof disposition),
                   FALSE);
       }},
      {"ByAHandleThatDeletesOnClose",
       [](HANDLE /*held*/, const std::string& path) {
         HANDLE deleting = ::CreateFileW(Utf16(path).c_str(), DELETE, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
         ASSERT_NE(deleting, INVALID_HANDLE_VALUE);
         ::CloseHandle(deleting);
       }},
  };
  for (const Deletion& deletion : deletions) {
    SCOPED_TRACE(deletion.name);
    const test::TempFolder folder;
    test::WriteBytes(folder.File("target"), kOld);
    HANDLE held = Hold(folder.File("target"), GENERIC_READ | DELETE, kShareAll);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    deletion.remove(held, folder.File("target"));
    const auto error = CaughtError([&] { test::WriteFileAtomically(folder.File("target"), kNew); });
    ExpectNamedAsHeld(error, folder.File("target"));
    // Until its holder lets go, the name is listed and the file is whole.
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"target"});
    std::vector<std::byte> kept(kOld.size() + 1);
    DWORD got = 0;
    EXPECT_NE(::ReadFile(held, kept.data(), static_cast<DWORD>(kept.size()), &got, nullptr), FALSE);
    kept.resize(got);
    EXPECT_EQ(kept, kOld);
    ::CloseHandle(held);
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{}); // nothing of the write is left
  }
}

// Access denied for a file that nobody holds (here made up by the seam) is
// the folder's or the file's own answer: it stays as Windows gave it.
TEST(HeldFileTest, AccessDeniedWithNoHolderStaysAccessDenied) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File("target"), kOld);
  const FaultyCalls faults(FileCall::Rename, folder.File("target"), ERROR_ACCESS_DENIED, 1000000);
  const auto error = CaughtError([&] { test::WriteFileAtomically(folder.File("target"), kNew); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->MessageText(), PlatformError(ERROR_ACCESS_DENIED).MessageText());
  EXPECT_EQ(test::ReadBytes(folder.File("target")), kOld);
}

// CON, NUL, COM1 ... name a device in every folder, with any extension: a
// sheet or an output so named is refused as not an ordinary file, and
// nothing is opened or written.
TEST(DeviceNameTest, NamesOfDevicesAreNotOrdinaryFiles) {
  const test::TempFolder folder;
  for (const std::string name :
       {"NUL.bmp", "nul", "CON.bmp", "con", "Aux.bmp", "PRN", "COM1", "com9.spr", "LPT1.txt",
        "lpt3", "NUL .bmp", "nul.", "CONIN$", "COM\xC2\xB9.bmp"}) {
    SCOPED_TRACE(name);
    // TempFolder::File would read the name in the ANSI code page.
    const std::string inFolder = Utf8((folder.Path() / Utf16(name)).wstring());
    for (const std::string& path : {name, inFolder}) {
      SCOPED_TRACE(path);
      EXPECT_EQ(QueryFile(path).kind, FileKind::Other);
      EXPECT_EQ(QueryName(path).kind, FileKind::Other);
      const auto read = CaughtError([&] { InputFile file(path); });
      ASSERT_TRUE(read);
      EXPECT_EQ(read->Number(), platform_errors::kPathFileAccessError);
      EXPECT_EQ(read->Description(), kNotOrdinaryFileText);
      const auto written = CaughtError([&] { test::WriteFileAtomically(path, kNew); });
      ASSERT_TRUE(written);
      EXPECT_EQ(written->Number(), platform_errors::kPathFileAccessError);
    }
  }
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{});
}

TEST(DeviceNameTest, NamesThatOnlyLookLikeDevicesAreFiles) {
  const test::TempFolder folder;
  const std::vector<std::string> names = {"NULL.bmp",      "CONSOLE.bmp", "COM10.bmp", "LPT0.bmp",
                                          "units_NUL.bmp", "xcon.bmp",    "COM.bmp"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    test::WriteFileAtomically(folder.File(name), kNew);
    EXPECT_EQ(QueryFile(folder.File(name)).kind, FileKind::Ordinary);
    EXPECT_EQ(QueryName(folder.File(name)).length, kNew.size());
    InputFile file(folder.File(name));
    EXPECT_EQ(file.Length(), kNew.size());
  }
  // A long path takes every name literally.
  const std::string literal = R"(\\?\)" + Utf8(fs::absolute(folder.Path() / "NUL.bmp").wstring());
  test::WriteFileAtomically(literal, kNew);
  EXPECT_EQ(QueryFile(literal).kind, FileKind::Ordinary);
  EXPECT_EQ(InputFile(literal).Length(), kNew.size());
  EXPECT_NE(::DeleteFileW(Utf16(literal).c_str()), FALSE);
}

// The whole path of file in folder, as Windows spells it ("C:\...").
std::string WholePath(const test::TempFolder& folder, const std::string& file) {
  return Utf8(fs::absolute(folder.Path() / file).wstring());
}

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A path into the device namespace names no ordinary file, even where it
// leads to one ("\\.\C:\mods\units.bmp"): it is refused as not an ordinary
// file, and nothing is opened or written.
TEST(DeviceNameTest, PathsIntoTheDeviceNamespaceAreNotOrdinaryFiles) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File("units.bmp"), kOld);
  const std::string whole = WholePath(folder, "units.bmp");
  const std::vector<std::string> paths = {
      R"(\\.\)" + whole,
      "//./" + WithSlashes(whole),
      R"(\/.\)" + whole,
      R"(\\.\GLOBALROOT\??\)" + whole,
      R"(\\?\GLOBALROOT\??\)" + whole,
      R"(\\?\globalroot\??\)" + whole,
      R"(\??\GLOBALROOT\??\)" + whole,
      R"(\\.\pipe\tamblor-units.bmp)",
      R"(\\?\pipe\tamblor-units.bmp)",
      R"(\\?\COM1)",
      R"(\\.\PhysicalDrive0)",
      R"(\\?\)" + whole.substr(0, 2), // the volume "\\?\C:" itself
      R"(\\?\)",
      R"(\\.)",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(QueryFile(path).kind, FileKind::Other);
    EXPECT_EQ(QueryName(path).kind, FileKind::Other);
    const auto read = CaughtError([&] { InputFile file(path); });
    ASSERT_TRUE(read);
    EXPECT_EQ(
        read->MessageText(),
        ErrorInfo(platform_errors::kPathFileAccessError, path, kNotOrdinaryFileText).MessageText());
    const auto written = CaughtError([&] { test::WriteFileAtomically(path, kNew); });
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Number(), platform_errors::kPathFileAccessError);
    EXPECT_EQ(written->Description(), kNotOrdinaryFileText);
  }
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"units.bmp"});
  EXPECT_EQ(test::ReadBytes(folder.File("units.bmp")), kOld);
}

// A literal path of a drive ("\\?\C:\...", also spelt "//?/C:/..." or
// "\??\C:\...") is an ordinary path: read, written, and its folder locked
// as under any other spelling.
TEST(DeviceNameTest, LiteralPathsOfADriveAreOrdinaryPaths) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File("units.bmp"), kOld);
  const std::string whole = WholePath(folder, "units.bmp");
  for (const std::string& path :
       {R"(\\?\)" + whole, "//?/" + WithSlashes(whole), R"(\??\)" + whole}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(QueryFile(path).kind, FileKind::Ordinary);
    test::WriteFileAtomically(path, kNew);
    EXPECT_EQ(InputFile(path).Length(), kNew.size());
    test::WriteBytes(folder.File("units.bmp"), kOld);

    const FolderLock held(path);
    std::optional<ErrorInfo> busy;
    std::thread([&] {
      busy = CaughtError(
          [&] { const FolderLock other(folder.File("Static.spr"), std::chrono::milliseconds(0)); });
    }).join();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->Description(), kFolderBusyText);
  }
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"units.bmp"});
}

TEST(QueryNameTest, ALinkIsTheLinkItself) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File("file"), kOld);
  fs::create_directory(folder.File("folder"));
  EXPECT_EQ(QueryName(folder.File("file")).kind, FileKind::Ordinary);
  EXPECT_EQ(QueryName(folder.File("file")).length, kOld.size());
  EXPECT_EQ(QueryName(folder.File("folder")).kind, FileKind::Folder);
  EXPECT_EQ(QueryName(folder.File("gone")).kind, FileKind::Missing);

  // Wine's CreateSymbolicLinkW answers TRUE and makes nothing.
  if (::CreateSymbolicLinkW(Utf16(folder.File("link")).c_str(), Utf16(folder.File("file")).c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == FALSE ||
      ::GetFileAttributesW(Utf16(folder.File("link")).c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic links here";
  }
  EXPECT_EQ(QueryName(folder.File("link")).kind, FileKind::Link);
  EXPECT_EQ(QueryFile(folder.File("link")).kind, FileKind::Ordinary);
}

} // namespace
} // namespace tamblor

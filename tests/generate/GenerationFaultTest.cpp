// What the command shows when the file system fails it, and that nothing in
// the folder is lost: the older Static.spr and its backup stay byte for byte,
// and no temporary file is left behind.

#include "generate/GenerationCommand.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

// Every file below folder with its bytes; folders as an empty marker.
std::map<std::string, std::vector<std::byte>> Snapshot(const fs::path& folder) {
  // Keys are paths relative to the folder, so snapshots taken before and after a run compare
  // directly. The walk is recursive, so files inside a folder named Static.spr count too, and a
  // removed or altered inner file shows up.
  std::map<std::string, std::vector<std::byte>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_directory() ? std::vector<std::byte>{} : test::ReadBytes(entry.path());
  }
  return files;
}

// Runs the command in a child process as an unprivileged user (when the
// tests run as root, who passes every permission check) and returns the
// text of the box it showed last.
std::string RunUnprivileged(const std::string& unitsPath) {
  // The child's dialogs live in another process, so its last box text comes back through this
  // pipe.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    throw std::runtime_error("pipe");
  }
  // The child, which gets 0 from fork, runs the command and leaves by _exit. The parent only reads
  // and waits.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // Applied only when the effective user is root. Any other user already meets permission checks
    // as it is.
    constexpr uid_t kNobody = 65534;
    // The group must change before the user, because once the user is not root setgid would be
    // refused. Exit code 2 marks a failed switch.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(2);
    }
    // Answers Yes to the backup question, as Run does, so both paths take the same route through
    // the command.
    test::RecordingDialogs dialogs;
    dialogs.answers = {BackupAnswer::Yes};
    RunGeneration(unitsPath, {}, dialogs);
    // The outcome is the last box the command recorded. The command must record at least one for
    // back() to be valid.
    const std::string& last = dialogs.events.back();
    // A short write exits with 3, so the parent's status check fails instead of comparing a
    // cut-off text.
    const bool written =
        ::write(pipeEnds[1], last.data(), last.size()) == static_cast<ssize_t>(last.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  // Reads until end of file, which comes once the child exits and its write end closes. A text
  // longer than 256 bytes arrives in several pieces.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Status 0 means privileges were dropped and the whole text was sent. Codes 2 and 3 name the two
  // failures.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}

// Each test starts with a sheet holding a black pixel at (5,5) in every cell, a 5000-byte
// Static.spr of 1s and a 300-byte backup of 2s. The different sizes and fill bytes make any
// overwrite visible in a snapshot.
class GenerationFaultTest : public ::testing::Test {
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

  // Runs in this process as the current user, for faults that do not depend on permissions.
  std::string Run(const std::string& unitsPath) {
    dialogs_.answers = {BackupAnswer::Yes};
    RunGeneration(unitsPath, {}, dialogs_);
    return dialogs_.events.back();
  }

  // For example ("Tamblor", 75, "Is a directory") gives "warning: Tamblor caused an error
  // (#75):\nIs a directory".
  static std::string ErrorBox(const std::string& source, int number, const std::string& text) {
    return "warning: " + source + " caused an error (#" + std::to_string(number) + "):\n" + text;
  }

  test::TempFolder folder_;
  // Built from folder_, which is declared earlier and so constructed first.
  std::string unitsPath_ = folder_.File("units.bmp");
  test::RecordingDialogs dialogs_;
};

// SetUp already removed the others' write bit, so after this only root could still write. The run
// therefore has to be unprivileged.
TEST_F(GenerationFaultTest, ReadOnlyFolder) {
  fs::permissions(folder_.Path(), fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(RunUnprivileged(unitsPath_), ErrorBox("Tamblor", 70, "Permission denied"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

TEST_F(GenerationFaultTest, StaticSprIsAFolder) {
  fs::remove(folder_.File("Static.spr"));
  fs::create_directory(folder_.File("Static.spr"));
  test::WriteBytes(folder_.File("Static.spr/inside"), {std::byte{7}});
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(Run(unitsPath_), ErrorBox("Tamblor", 75, "Is a directory"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

TEST_F(GenerationFaultTest, BackupIsAFolder) {
  fs::remove(folder_.File("Static.spr.bak"));
  fs::create_directory(folder_.File("Static.spr.bak"));
  test::WriteBytes(folder_.File("Static.spr.bak/inside"), {std::byte{7}});
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(Run(unitsPath_), ErrorBox("Tamblor", 75, "Is a directory"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

// 4096 bytes is below the new file's size, so writing stops partway. The snapshot then shows that
// the partial file was removed and nothing else changed.
TEST_F(GenerationFaultTest, WriteFailsMidway) {
  const auto before = Snapshot(folder_.Path());
  std::string shown;
  {
    // The limit holds only inside this block and is lifted before the checks.
    const test::FileSizeLimit limit(4096); // the new file is larger
    shown = Run(unitsPath_);
  }
  EXPECT_EQ(shown, ErrorBox("Tamblor", 61, "File too large"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

// Only the sheet's path is passed, yet the error names the mask as its source, so the command
// finds units_mask.bmp on its own.
TEST_F(GenerationFaultTest, MaskCannotBeRead) {
  const std::string maskPath = folder_.File("units_mask.bmp");
  test::WriteBitmap(maskPath, test::Picture(586, 586));
  fs::permissions(maskPath, fs::perms::none);
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(RunUnprivileged(unitsPath_), ErrorBox(maskPath, 70, "Permission denied"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

// The source is "Tamblor" here, not the path that was passed.
TEST_F(GenerationFaultTest, UnitsPathIsAFolder) {
  fs::create_directory(folder_.File("folder.bmp"));
  const auto before = Snapshot(folder_.Path());
  EXPECT_EQ(Run(folder_.File("folder.bmp")), ErrorBox("Tamblor", 75, "Is a directory"));
  EXPECT_EQ(Snapshot(folder_.Path()), before);
}

} // namespace
} // namespace tamblor

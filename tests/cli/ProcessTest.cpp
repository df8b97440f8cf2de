// The built tamblor-cli run as child processes, the way a shell or a script
// runs it: several runs at once in one folder, signals while the backup
// question waits, devices, pipes and huge files as input, and which stream
// each text goes to.

#include "cli/ChildProcess.h"
#include "cli/CliProgram.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TAMBLOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBLOR_ADDRESS_SANITIZER 1
#endif
#endif

namespace tamblor {
namespace {

// AddressSanitizer reserves terabytes of address space at start-up, so a
// capped child could not even start: the cap is left off in such a build.
#ifdef TAMBLOR_ADDRESS_SANITIZER
constexpr bool kCanCapAddressSpace = false;
#else
constexpr bool kCanCapAddressSpace = true;
#endif
// Far more than reading any real sprite file takes, far less than 2 GiB.
constexpr std::uint64_t kAddressSpaceCap = 256ULL << 20U;

using test::ChildInput;
using test::ChildProcess;
using test::ChildResult;
using Bytes = std::vector<std::byte>;

using test::kCli;
// What became of the earlier Static.spr, as the success text says it.
constexpr std::string_view kBackupMade = "the previous file is now Static.spr.bak";
constexpr std::string_view kBackupKept =
    "the previous file was overwritten, Static.spr.bak kept as it was";
constexpr std::string_view kAbortedText = "Sprite file creation aborted!\n";
constexpr std::string_view kFolderBusyText =
    "Another run of Tamblor is writing into this folder. Try again once it has finished.";
// Only guards against a hang; a sanitizer build on a busy machine is slow.
constexpr std::chrono::seconds kPatience{60};

// What a conversion that wrote folder's Static.spr without a mask prints.
std::string SuccessOut(const test::TempFolder& folder, std::string_view earlier) {
  return "Static sprite file creation successful!\nIt's located in the same folder as the units "
         "bitmap.\nWritten: " +
         folder.File("Static.spr") + " (no mask; " + std::string(earlier) + ")\n";
}

Bytes TextBytes(std::string_view text) {
  Bytes bytes;
  for (const char c : text) {
    bytes.push_back(static_cast<std::byte>(c));
  }
  return bytes;
}

// What the folder held before a run: distinct, and nothing like a sprite file.
const Bytes kOlderOutput = TextBytes("Static.spr of an earlier conversion");
const Bytes kOlderBackup = TextBytes("Static.spr.bak of an even earlier one");

// A sheet with marks in a few cells, so that its sprite file has rows.
void WriteMarkedSheet(const std::string& path) {
  test::UnitsSheet sheet;
  sheet.Cell(0, 30, 62) = test::kBlack;
  sheet.Cell(0, 31, 62) = test::kPureRed;
  sheet.Cell(17, 5, 40) = Rgb24{.blue = 10, .green = 200, .red = 90};
  sheet.Cell(80, 63, 63) = test::kBlack;
  test::WriteBitmap(path, sheet.Pixels());
}

// What converting the marked sheet gives, from one run alone in a folder.
const Bytes& ConvertedBytes() {
  // A sheet without marks gives the table and 81 empty records of 55 bytes.
  constexpr std::size_t kBlankSheetFileSize = 1636 + 81 * 55;
  static const Bytes bytes = [] {
    const test::TempFolder folder;
    WriteMarkedSheet(folder.File("units.bmp"));
    ChildProcess run(kCli, {"convert", folder.File("units.bmp")});
    const ChildResult result = run.Wait();
    if (result.ExitCode() != 0) {
      throw std::runtime_error("the reference conversion failed: " + result.Describe());
    }
    Bytes converted = test::ReadBytes(folder.File("Static.spr"));
    if (converted.size() <= kBlankSheetFileSize) {
      throw std::runtime_error("the marks did not reach the reference conversion");
    }
    return converted;
  }();
  return bytes;
}

// Standard input a pipe the test writes the answers into.
test::ChildOptions PipedInput() {
  test::ChildOptions options;
  options.input = ChildInput::Pipe;
  return options;
}

std::string Question(const test::TempFolder& folder) {
  return folder.File("Static.spr.bak") +
         " already exists. Overwrite existing backup? [y]es, [n]o, [c]ancel: ";
}

// Short messages instead of gtest's dump of every byte.
::testing::AssertionResult Holds(const std::string& path, const Bytes& expected,
                                 std::string_view what) {
  const Bytes actual = test::ReadBytes(path);
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, not the "
                                       << expected.size() << " of " << what;
}

// Every file of a folder of ordinary files, by name.
using Snapshot = std::map<std::string, Bytes>;

Snapshot TakeSnapshot(const test::TempFolder& folder) {
  Snapshot snapshot;
  for (const std::string& name : folder.Listing()) {
    snapshot[name] = test::ReadBytes(folder.File(name));
  }
  return snapshot;
}

::testing::AssertionResult Unchanged(const Snapshot& before, const test::TempFolder& folder) {
  const Snapshot after = TakeSnapshot(folder);
  std::string differences;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      differences += " " + name + " is gone;";
    } else if (now->second != bytes) {
      differences += " " + name + " changed;";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0) {
      differences += " " + name + " is new;";
    }
  }
  if (differences.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the folder changed:" << differences;
}

const std::vector<std::string> kConvertedFolder = {"Static.spr", "Static.spr.bak", "units.bmp"};

class ProcessTest : public ::testing::Test {
protected:
  // units.bmp, an earlier Static.spr, and its backup when withBackup.
  void MakeFolder(bool withBackup) {
    WriteMarkedSheet(unitsPath_);
    test::WriteBytes(folder_.File("Static.spr"), kOlderOutput);
    if (withBackup) {
      test::WriteBytes(folder_.File("Static.spr.bak"), kOlderBackup);
    }
  }

  // Starts a conversion that asks the backup question and waits for it.
  std::unique_ptr<ChildProcess> StartAsking() {
    auto run = std::make_unique<ChildProcess>(
        kCli, std::vector<std::string>{"convert", "--backup", "ask", unitsPath_}, PipedInput());
    if (!run->WaitForError(Question(folder_), kPatience)) {
      ADD_FAILURE() << "no question; standard error: \"" << run->ErrorSoFar() << "\"";
      return nullptr;
    }
    return run;
  }

  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("units.bmp");
};

// --- Ten runs at once in one folder ---------------------------------------

struct CrowdCase {
  const char* name;
  std::vector<std::string> backupChoice;
  // Without a terminal or --backup, only the run that finds no backup
  // converts; every later one finds both files and cancels.
  bool laterRunsCancel;
  // With replace, each later run moves the output of the one before aside.
  bool backupEndsConverted;
};

void PrintTo(const CrowdCase& crowd, std::ostream* out) {
  *out << crowd.name;
}

class CrowdTest : public ::testing::TestWithParam<CrowdCase> {};

// The folder lock lets one run at a time look at the files and write, so
// however the ten interleave, each sees a whole folder and leaves one: the
// earlier Static.spr becomes the backup exactly once, and no temporary file
// is left.
TEST_P(CrowdTest, TenRunsInOneFolderLeaveItWhole) {
  const CrowdCase& crowd = GetParam();
  const Bytes& converted = ConvertedBytes();
  constexpr int kRounds = 3; // the interleaving differs from round to round
  constexpr int kRuns = 10;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const test::TempFolder folder;
    WriteMarkedSheet(folder.File("units.bmp"));
    test::WriteBytes(folder.File("Static.spr"), kOlderOutput);
    std::vector<std::string> args{"convert"};
    args.insert(args.end(), crowd.backupChoice.begin(), crowd.backupChoice.end());
    args.push_back(folder.File("units.bmp"));

    // All ten start before any is waited for.
    std::vector<std::unique_ptr<ChildProcess>> runs;
    runs.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
      runs.push_back(std::make_unique<ChildProcess>(kCli, args));
    }
    int succeeded = 0;
    for (const auto& run : runs) {
      const ChildResult result = run->Wait();
      if (result.ExitCode() == 0) {
        ++succeeded;
        // The first run to write makes the backup; a later one may keep it.
        EXPECT_TRUE(result.out == SuccessOut(folder, kBackupMade) ||
                    result.out == SuccessOut(folder, kBackupKept))
            << result.out;
        EXPECT_EQ(result.err, "");
      } else if (crowd.laterRunsCancel && result.ExitCode() == 3) {
        EXPECT_EQ(result.out, kAbortedText);
        EXPECT_NE(result.err.find("--backup keep"), std::string::npos) << result.err;
      } else {
        ADD_FAILURE() << "a run ended with " << result.Describe();
      }
    }
    EXPECT_EQ(succeeded, crowd.laterRunsCancel ? 1 : kRuns);
    EXPECT_EQ(folder.Listing(), kConvertedFolder);
    EXPECT_TRUE(Holds(folder.File("Static.spr"), converted, "the conversion"));
    EXPECT_TRUE(crowd.backupEndsConverted
                    ? Holds(folder.File("Static.spr.bak"), converted, "the conversion")
                    : Holds(folder.File("Static.spr.bak"), kOlderOutput, "the earlier Static.spr"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    BackupChoices, CrowdTest,
    ::testing::Values(CrowdCase{"NoTerminalNoChoice", {}, true, false},
                      CrowdCase{"Keep", {"--backup", "keep"}, false, false},
                      CrowdCase{"Replace", {"--backup", "replace"}, false, true}),
    [](const ::testing::TestParamInfo<CrowdCase>& paramInfo) { return paramInfo.param.name; });

// --- Signals while the backup question waits ------------------------------

struct SignalCase {
  const char* name;
  int signal;
  std::optional<int> exitCode; // none: the signal itself ends the run
};

void PrintTo(const SignalCase& stop, std::ostream* out) {
  *out << stop.name;
}

class QuestionSignalTest : public ProcessTest, public ::testing::WithParamInterface<SignalCase> {};

// Nothing is written before the question is answered, so a run stopped
// while it waits leaves the folder exactly as it was, with no temporary file.
TEST_P(QuestionSignalTest, LeavesTheFolderAsItWas) {
  const SignalCase& stop = GetParam();
  MakeFolder(true);
  const Snapshot before = TakeSnapshot(folder_);
  const auto run = StartAsking();
  ASSERT_TRUE(run);
  EXPECT_TRUE(Unchanged(before, folder_)) << "while the question waits";

  run->Signal(stop.signal);
  const ChildResult result = run->Wait();
  if (stop.exitCode) {
    EXPECT_EQ(result.ExitCode(), *stop.exitCode) << result.Describe();
  } else {
    EXPECT_EQ(result.TermSignal(), stop.signal) << result.Describe();
  }
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(Unchanged(before, folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuestionSignalTest,
    ::testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143},
                      SignalCase{"SIGHUP", SIGHUP, 129}, SignalCase{"SIGQUIT", SIGQUIT, 131},
                      SignalCase{"SIGKILL", SIGKILL, std::nullopt}),
    [](const ::testing::TestParamInfo<SignalCase>& paramInfo) { return paramInfo.param.name; });

// A signal that the program was started with ignored (nohup, a background
// job of a script) stays ignored: the run goes on to its end.
TEST_F(ProcessTest, SignalsIgnoredAtStartStayIgnored) {
  MakeFolder(true);
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    test::ChildOptions options = PipedInput();
    options.ignoredSignal = signal;
    ChildProcess run(kCli, {"convert", "--backup", "ask", unitsPath_}, options);
    ASSERT_TRUE(run.WaitForError(Question(folder_), kPatience)) << run.ErrorSoFar();
    run.Signal(signal);
    run.WriteInput("n\n");
    run.CloseInput();
    const ChildResult result = run.Wait();
    EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  }
}

// Whether the process has folder itself open: a conversion opens its folder
// only to lock it (and, once it holds the lock, to flush it).
bool HasFolderOpen(pid_t pid, const std::filesystem::path& folder) {
  // Error codes throughout: descriptors come and go while this looks.
  std::error_code error;
  std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry->path(), unreadable) == folder) {
      return true;
    }
  }
  return false;
}

// Waits until run is at the folder lock, or has ended.
::testing::AssertionResult ReachesTheLock(ChildProcess& run, const test::TempFolder& folder) {
  const std::filesystem::path target = std::filesystem::canonical(folder.Path());
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (HasFolderOpen(run.Pid(), target)) {
      return ::testing::AssertionSuccess();
    }
    if (!run.Running()) {
      return ::testing::AssertionFailure() << "the second run ended before it reached the lock";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionFailure() << "the second run never reached the lock";
}

// The question is asked under the folder lock: a second run waits while it
// is open and goes on as soon as the asking run is gone.
TEST_F(ProcessTest, SecondRunWaitsForTheQuestionThenGoesOn) {
  if (!std::filesystem::exists("/proc/self/fd")) {
    GTEST_SKIP() << "needs /proc to see where the second run is";
  }
  MakeFolder(true);
  const Snapshot before = TakeSnapshot(folder_);
  const auto first = StartAsking();
  ASSERT_TRUE(first);
  ChildProcess second(kCli, {"convert", "--backup", "keep", unitsPath_});
  ASSERT_TRUE(ReachesTheLock(second, folder_));
  EXPECT_TRUE(second.Running()) << "went past the lock while the question waits";
  EXPECT_TRUE(Unchanged(before, folder_));

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait().ExitCode(), 143);
  const ChildResult result = second.Wait();
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  EXPECT_EQ(result.out, SuccessOut(folder_, kBackupKept));
  EXPECT_EQ(folder_.Listing(), kConvertedFolder);
  EXPECT_TRUE(Holds(folder_.File("Static.spr"), ConvertedBytes(), "the conversion"));
  EXPECT_TRUE(Holds(folder_.File("Static.spr.bak"), kOlderBackup, "the backup kept"));
}

// A run that cannot have the folder within its wait (10 s) gives up with a
// message and touches nothing; the run holding the folder is not disturbed
// and still takes its answer.
TEST_F(ProcessTest, SecondRunGivesUpWhileTheQuestionStaysOpen) {
  MakeFolder(true);
  const Snapshot before = TakeSnapshot(folder_);
  const auto first = StartAsking();
  ASSERT_TRUE(first);
  ChildProcess second(kCli, {"convert", "--backup", "keep", unitsPath_});
  const ChildResult secondResult = second.Wait();
  EXPECT_EQ(secondResult.ExitCode(), 1) << secondResult.Describe();
  EXPECT_NE(secondResult.err.find(kFolderBusyText), std::string::npos) << secondResult.err;
  EXPECT_EQ(secondResult.out, "");
  EXPECT_TRUE(Unchanged(before, folder_));

  first->WriteInput("n\n");
  first->CloseInput();
  const ChildResult firstResult = first->Wait();
  EXPECT_EQ(firstResult.ExitCode(), 0) << firstResult.Describe();
  EXPECT_EQ(firstResult.out, SuccessOut(folder_, kBackupKept));
  EXPECT_EQ(folder_.Listing(), kConvertedFolder);
  EXPECT_TRUE(Holds(folder_.File("Static.spr"), ConvertedBytes(), "the conversion"));
  EXPECT_TRUE(Holds(folder_.File("Static.spr.bak"), kOlderBackup, "the backup kept"));
}

// --- The backup question and its answer on the real streams ----------------

struct AnswerCase {
  const char* name;
  const char* input;
  int exitCode;
  std::string_view out; // the aborted text; after a conversion, what became of the earlier file
  const char* errAfterQuestion; // what follows the question on standard error
  enum class Folder { Unchanged, BackupReplaced, BackupKept } folder;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) {
  *out << answer.name;
}

class AnswerTest : public ProcessTest, public ::testing::WithParamInterface<AnswerCase> {};

// The question and its prompt go to standard error, so that standard output
// carries only the result, as a script reading it expects.
TEST_P(AnswerTest, QuestionOnStandardErrorResultOnStandardOutput) {
  const AnswerCase& answer = GetParam();
  MakeFolder(true);
  const Snapshot before = TakeSnapshot(folder_);
  ChildProcess run(kCli, {"convert", "--backup", "ask", unitsPath_}, PipedInput());
  run.WriteInput(answer.input);
  run.CloseInput();
  const ChildResult result = run.Wait();
  EXPECT_EQ(result.ExitCode(), answer.exitCode) << result.Describe();
  EXPECT_EQ(result.out,
            answer.exitCode == 0 ? SuccessOut(folder_, answer.out) : std::string(answer.out));
  EXPECT_EQ(result.err, Question(folder_) + answer.errAfterQuestion);
  switch (answer.folder) {
  case AnswerCase::Folder::Unchanged:
    EXPECT_TRUE(Unchanged(before, folder_));
    break;
  case AnswerCase::Folder::BackupReplaced:
  case AnswerCase::Folder::BackupKept:
    EXPECT_EQ(folder_.Listing(), kConvertedFolder);
    EXPECT_TRUE(Holds(folder_.File("Static.spr"), ConvertedBytes(), "the conversion"));
    EXPECT_TRUE(
        answer.folder == AnswerCase::Folder::BackupKept
            ? Holds(folder_.File("Static.spr.bak"), kOlderBackup, "the backup kept")
            : Holds(folder_.File("Static.spr.bak"), kOlderOutput, "the earlier Static.spr"));
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"Yes", "y\n", 0, kBackupMade, "", AnswerCase::Folder::BackupReplaced},
        AnswerCase{"No", "n\n", 0, kBackupKept, "", AnswerCase::Folder::BackupKept},
        AnswerCase{"Cancel", "c\n", 3, kAbortedText, "", AnswerCase::Folder::Unchanged},
        AnswerCase{"EndOfInput", "", 3, kAbortedText, "\n", AnswerCase::Folder::Unchanged}),
    [](const ::testing::TestParamInfo<AnswerCase>& paramInfo) { return paramInfo.param.name; });

// --- Reading devices, pipes and huge files ---------------------------------

// Makes a sparse file of length bytes that starts with head. Empty when the
// file system cannot hold it; then skip says why.
std::string MakeSparseFile(const std::string& path, std::uint64_t length, const Bytes& head,
                           std::string& skip) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    skip = "cannot create " + path + ": " + std::strerror(errno);
    return "";
  }
  const bool written = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  const bool sized = written && ::ftruncate(fd, static_cast<off_t>(length)) == 0;
  const int error = errno;
  ::close(fd);
  if (!sized) {
    skip = "the file system holds no sparse file of " + std::to_string(length) +
           " bytes: " + std::strerror(error);
    return "";
  }
  return path;
}

// Header words and offset table of a sprite file of length bytes with no
// records: tableStart 12, dataStart 16, one closing entry (length − 16,
// as far as an entry can hold it).
Bytes HeaderFitting(std::uint64_t length) {
  const auto closing = static_cast<std::int32_t>(
      std::min<std::uint64_t>(length - 16, std::numeric_limits<std::int32_t>::max()));
  Bytes head(16);
  test::PutInt32(head, 0, 0);
  test::PutInt32(head, 4, 12);
  test::PutInt32(head, 8, 16);
  test::PutInt32(head, 12, closing);
  return head;
}

constexpr std::uint64_t kFourGiB = 4ULL << 30U;
constexpr std::uint64_t kTwoGiB = 2ULL << 30U;
constexpr const char* kNotOrdinary = "(#75):\nNot an ordinary file\n";
constexpr const char* kInvalid = "(#515):\nInvalid sprite file\n";

struct InputCase {
  const char* name;
  // Makes the input in folder and returns its path; or sets skip.
  std::function<std::string(const test::TempFolder&, std::string& skip)> make;
  // The error after "PATH caused an error "; none: any failure will do.
  const char* error;
  bool needsCap; // would be read into memory whole without the cap
};

const InputCase kInputCases[] = {
    {"DevZero", [](const test::TempFolder&, std::string&) { return std::string("/dev/zero"); },
     kNotOrdinary, false},
    {"LinkToDevZero",
     [](const test::TempFolder& folder, std::string&) {
       std::filesystem::create_symlink("/dev/zero", folder.File("Static.spr"));
       return folder.File("Static.spr");
     },
     kNotOrdinary, false},
    // No process ever opens it for writing: a reader that waited for one
    // would hang until the test's timeout.
    {"PipeWithoutWriter",
     [](const test::TempFolder& folder, std::string& skip) {
       if (::mkfifo(folder.File("Static.spr").c_str(), 0600) != 0) {
         skip = std::string("cannot make a named pipe: ") + std::strerror(errno);
         return std::string();
       }
       return folder.File("Static.spr");
     },
     kNotOrdinary, false},
    {"Sparse4GiB",
     [](const test::TempFolder& folder, std::string& skip) {
       return MakeSparseFile(folder.File("Static.spr"), kFourGiB, {}, skip);
     },
     kInvalid, false},
    // Longer than any file the layout can describe: refused by its length alone.
    {"Sparse4GiBWithHeader",
     [](const test::TempFolder& folder, std::string& skip) {
       return MakeSparseFile(folder.File("Static.spr"), kFourGiB, HeaderFitting(kFourGiB), skip);
     },
     kInvalid, false},
    // Its header and table fit its length, so it passes the first check;
    // what follows must still end, and within the cap.
    {"Sparse2GiBWithHeader",
     [](const test::TempFolder& folder, std::string& skip) {
       return MakeSparseFile(folder.File("Static.spr"), kTwoGiB, HeaderFitting(kTwoGiB), skip);
     },
     nullptr, true},
};

struct InputRun {
  const char* command; // inspect or preview
  const InputCase* input;
};

void PrintTo(const InputRun& run, std::ostream* out) {
  *out << run.command << " " << run.input->name;
}

std::vector<InputRun> InputRuns() {
  std::vector<InputRun> runs;
  for (const char* command : {"inspect", "preview"}) {
    for (const InputCase& input : kInputCases) {
      runs.push_back({command, &input});
    }
  }
  return runs;
}

class InputTest : public ::testing::TestWithParam<InputRun> {};

// inspect and preview take only ordinary files and never read more than a
// sprite file can hold: a device, a pipe without a writer or a huge file
// fails at once with the reason, and nothing is written.
TEST_P(InputTest, FailsAtOnceAndWritesNothing) {
  const auto& [command, input] = GetParam();
  if (input->needsCap && !kCanCapAddressSpace) {
    GTEST_SKIP() << "needs a capped address space, which AddressSanitizer cannot run in";
  }
  const test::TempFolder folder;
  std::string skip;
  const std::string path = input->make(folder, skip);
  if (path.empty()) {
    GTEST_SKIP() << skip;
  }
  std::vector<std::string> args{command, path};
  if (std::string_view(command) == "preview") {
    args.push_back(folder.File("preview.png"));
  }
  const std::vector<std::string> listing = folder.Listing();
  test::ChildOptions options;
  if (kCanCapAddressSpace) {
    options.addressSpaceLimit = kAddressSpaceCap;
  }
  ChildProcess run(kCli, args, options);
  const ChildResult result = run.Wait();
  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.out, "");
  if (input->error != nullptr) {
    EXPECT_EQ(result.err, path + " caused an error " + input->error);
  } else {
    EXPECT_NE(result.err, "");
  }
  EXPECT_EQ(folder.Listing(), listing);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputTest, ::testing::ValuesIn(InputRuns()),
                         [](const ::testing::TestParamInfo<InputRun>& paramInfo) {
                           return std::string(paramInfo.param.command) + "_" +
                                  paramInfo.param.input->name;
                         });

// --- preview never overwrites the file it draws ----------------------------

struct OwnInputCase {
  const char* name;
  // Makes another way to name folder's Static.spr and returns it.
  std::function<std::string(const test::TempFolder&)> makeOutput;
};

void PrintTo(const OwnInputCase& own, std::ostream* out) {
  *out << own.name;
}

class OwnInputTest : public ProcessTest, public ::testing::WithParamInterface<OwnInputCase> {};

TEST_P(OwnInputTest, PreviewRefusesToWriteItsInput) {
  test::WriteBytes(folder_.File("Static.spr"), ConvertedBytes());
  // The same input drawn under another name works: the refusal below is
  // about the output only.
  ChildProcess control(kCli, {"preview", folder_.File("Static.spr"), folder_.File("control.png")});
  const ChildResult controlResult = control.Wait();
  ASSERT_EQ(controlResult.ExitCode(), 0) << controlResult.Describe();
  std::filesystem::remove(folder_.File("control.png"));

  const std::string output = GetParam().makeOutput(folder_);
  const Snapshot before = TakeSnapshot(folder_);
  const bool outputIsLink = std::filesystem::is_symlink(output);
  ChildProcess run(kCli, {"preview", folder_.File("Static.spr"), output});
  const ChildResult result = run.Wait();
  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind(output + " caused an error", 0), 0U) << result.err;
  EXPECT_TRUE(Unchanged(before, folder_));
  EXPECT_EQ(std::filesystem::is_symlink(output), outputIsLink);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OwnInputTest,
    ::testing::Values(
        OwnInputCase{"SamePath",
                     [](const test::TempFolder& folder) { return folder.File("Static.spr"); }},
        OwnInputCase{"OtherSpelling",
                     [](const test::TempFolder& folder) { return folder.File("./Static.spr"); }},
        OwnInputCase{"SymbolicLink",
                     [](const test::TempFolder& folder) {
                       std::filesystem::create_symlink("Static.spr", folder.File("link.png"));
                       return folder.File("link.png");
                     }},
        OwnInputCase{"HardLink",
                     [](const test::TempFolder& folder) {
                       std::filesystem::create_hard_link(folder.File("Static.spr"),
                                                         folder.File("link.png"));
                       return folder.File("link.png");
                     }}),
    [](const ::testing::TestParamInfo<OwnInputCase>& paramInfo) { return paramInfo.param.name; });

} // namespace
} // namespace tamblor

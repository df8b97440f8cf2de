// Runs the built tamblor-cli.exe as Windows runs it: arguments through the
// wide command line, paths in every spelling Windows accepts, in a folder
// whose name is not ASCII.

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "files/Win32Api.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  DWORD exitCode = 0;
  std::string out;
  std::string err;
};

std::string Utf8Of(const fs::path& path) {
  return Utf8(path.wstring());
}

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

class OwnedHandle {
public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) {
      ::CloseHandle(handle_);
    }
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  [[nodiscard]] HANDLE Get() const { return handle_; }

private:
  HANDLE handle_;
};

OwnedHandle Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return OwnedHandle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string Text(const fs::path& path) {
  const std::vector<std::byte> bytes = test::ReadBytes(path.string());
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A program of the build as Windows names it. The build gives the host's
// path; under Wine the host's root folder is drive Z:.
std::wstring WindowsPath(const std::string& path) {
  return Utf16(path.starts_with("/") ? "Z:" + path : path);
}

std::wstring ProgramPath() {
  return WindowsPath(TAMBLOR_CLI);
}

// Text as the C runtime writes it to a file: with CR LF line ends.
std::string WithWindowsLineEnds(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return converted;
}

// Runs program with commandLine in folder workingFolder, standard input
// empty and not a terminal; output is caught in files of outputs.
ProgramRun RunCommandLine(const std::wstring& program, std::wstring commandLine,
                          const fs::path& workingFolder, const test::TempFolder& outputs) {
  const fs::path outPath = outputs.Path() / "stdout.txt";
  const fs::path errPath = outputs.Path() / "stderr.txt";
  const OwnedHandle in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const OwnedHandle out = Inheritable(outPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  const OwnedHandle err = Inheritable(errPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.Get();
  startup.hStdOutput = out.Get();
  startup.hStdError = err.Get();
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, workingFolder.wstring().c_str(), &startup,
                       &process) == FALSE) {
    ADD_FAILURE() << "cannot start " << Utf8(program) << ": error " << ::GetLastError();
    return {};
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ProgramRun run;
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hProcess);
  run.out = Text(outPath);
  run.err = Text(errPath);
  return run;
}

// Runs tamblor-cli.exe with args (see RunCommandLine).
ProgramRun RunProgram(const std::vector<std::string>& args, const fs::path& workingFolder,
                      const test::TempFolder& outputs) {
  std::wstring commandLine = Quoted(ProgramPath());
  for (const std::string& arg : args) {
    commandLine += L" " + Quoted(Utf16(arg));
  }
  return RunCommandLine(ProgramPath(), std::move(commandLine), workingFolder, outputs);
}

// Another process that holds a file open with share mode share (0: no
// sharing) for milliseconds, from construction on, as a game or a virus
// scanner does. Ended when the object goes, if it still runs.
class FileHolder {
public:
  FileHolder(const std::string& path, DWORD share, DWORD milliseconds) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ready_ = ::CreateEventW(&inherit, TRUE, FALSE, nullptr);
    const std::wstring program = WindowsPath(TAMBLOR_HOLD_FILE);
    std::wstring commandLine = Quoted(program) + L" " + Quoted(Utf16(path)) + L" " +
                               std::to_wstring(share) + L" " + std::to_wstring(milliseconds) +
                               L" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(ready_));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (ready_ == nullptr ||
        ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process) == FALSE) {
      ADD_FAILURE() << "cannot start " << TAMBLOR_HOLD_FILE << ": error " << ::GetLastError();
      return;
    }
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    // Holding once the event is set; a generous bound in case it never is.
    const HANDLE either[] = {ready_, process_};
    if (::WaitForMultipleObjects(2, either, FALSE, 30000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the holder did not open " << path;
    }
  }
  ~FileHolder() {
    if (process_ != nullptr) {
      ::TerminateProcess(process_, 0);
      ::WaitForSingleObject(process_, INFINITE);
      ::CloseHandle(process_);
    }
    if (ready_ != nullptr) {
      ::CloseHandle(ready_);
    }
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

private:
  HANDLE ready_ = nullptr;
  HANDLE process_ = nullptr;
};

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text) {
    c = c == from ? to : c;
  }
  return text;
}

class WindowsProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directory(modFolder_);
    sheet_ = test::MakeRandomSheet(20260611, true);
    test::WriteBitmap(unitsPath_, sheet_.sheet.Pixels());
    // The mask in other letters than the sheet's name: the file system decides.
    test::WriteBitmap(Native(modFolder_ / "UNITS_MASK.BMP"), *sheet_.mask);
  }

  static std::string Native(const fs::path& path) { return Utf8Of(path); }

  // What the conversion makes of the sheet and its mask.
  [[nodiscard]] std::vector<std::byte> ExpectedBytes() const {
    return SerializeSpriteFile(
        GenerateSpriteFile(unitsPath_, Native(modFolder_ / "UNITS_MASK.BMP"), {}));
  }

  [[nodiscard]] ProgramRun Run(const std::vector<std::string>& args) const {
    return RunProgram(args, modFolder_, outputs_);
  }

  test::TempFolder work_;
  test::TempFolder outputs_;
  fs::path modFolder_ = work_.Path() / fs::u8path("Été Ünits");
  std::string unitsPath_ = Native(modFolder_ / "Units.bmp");
  std::string outputPath_ = Native(modFolder_ / "Static.spr");
  test::RandomSheet sheet_;
};

// However the sheet's path is spelt, Static.spr lands beside it, with the
// bytes that the conversion makes and the mask found whatever its letter case.
TEST_F(WindowsProcessTest, ConvertWritesBesideTheSheetInEverySpelling) {
  const std::string drive = unitsPath_.substr(0, 2); // "C:"
  const std::vector<std::string> spellings = {
      unitsPath_,
      Replaced(unitsPath_, '\\', '/'),
      R"(\\?\)" + unitsPath_, // a long path
      drive + "Units.bmp",    // relative to the drive's current folder
      "Units.bmp",            // relative to the current folder
      Native(modFolder_ / "sub" / ".." / "Units.bmp"),
  };
  fs::create_directory(modFolder_ / "sub");
  const std::vector<std::byte> expected = ExpectedBytes();
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    fs::remove(modFolder_ / "Static.spr");
    const ProgramRun run = Run({"convert", spelling});
    EXPECT_EQ(run.exitCode, 0U) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(fs::exists(modFolder_ / "Static.spr"));
    EXPECT_EQ(test::ReadBytes(outputPath_), expected);
  }
  EXPECT_FALSE(fs::exists(work_.Path() / "Static.spr"));
}

TEST_F(WindowsProcessTest, BackupChoicesWorkOverExistingFiles) {
  const std::vector<std::byte> older(100, std::byte{1});
  const std::vector<std::byte> oldest(50, std::byte{2});
  const std::vector<std::byte> expected = ExpectedBytes();

  test::WriteBytes(outputPath_, older);
  test::WriteBytes(outputPath_ + ".bak", oldest);
  ASSERT_EQ(Run({"convert", "--backup", "keep", unitsPath_}).exitCode, 0U);
  EXPECT_EQ(test::ReadBytes(outputPath_), expected);
  EXPECT_EQ(test::ReadBytes(outputPath_ + ".bak"), oldest);

  test::WriteBytes(outputPath_, older);
  ASSERT_EQ(Run({"convert", "--backup", "replace", unitsPath_}).exitCode, 0U);
  EXPECT_EQ(test::ReadBytes(outputPath_), expected);
  EXPECT_EQ(test::ReadBytes(outputPath_ + ".bak"), older);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(modFolder_)) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Static.spr", "Static.spr.bak", "UNITS_MASK.BMP",
                                             "Units.bmp"}));
}

TEST_F(WindowsProcessTest, MissingFileAndMissingFolderAreToldApart) {
  struct Case {
    std::string path;
    int error;
  };
  const std::vector<Case> cases = {
      {Native(modFolder_ / "Gone.bmp"), test::os_error::kNotFound},
      {Native(modFolder_ / "gone" / "Units.bmp"), test::os_error::kFolderNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ProgramRun run = Run({"convert", c.path});
    EXPECT_EQ(run.exitCode, 1U);
    const ErrorInfo expected = PlatformError(c.error);
    EXPECT_EQ(run.err, WithWindowsLineEnds(expected.MessageText() + "\nhint: there is no file \"" +
                                           c.path + "\": check its name and its folder\n"));
  }
  EXPECT_EQ(PlatformError(test::os_error::kNotFound).Number(), platform_errors::kFileNotFound);
  EXPECT_EQ(PlatformError(test::os_error::kFolderNotFound).Number(),
            platform_errors::kPathNotFound);
}

// The folder's lock is shared between processes, whatever path names the
// folder: a run waits for the holder (here this test), then gives up.
TEST_F(WindowsProcessTest, ARunWaitsForTheFolderThenGivesUp) {
  const FolderLock held(Replaced(outputPath_, '\\', '/'));
  const ProgramRun run = Run({"convert", unitsPath_});
  EXPECT_EQ(run.exitCode, 1U);
  EXPECT_EQ(
      run.err,
      WithWindowsLineEnds(
          ErrorInfo(platform_errors::kPermissionDenied, kNoFile, kFolderBusyText).MessageText() +
          "\n"));
  EXPECT_FALSE(fs::exists(modFolder_ / "Static.spr"));
}

// What a folder holds: each name with its bytes.
std::map<std::string, std::vector<std::byte>> Contents(const fs::path& folder) {
  std::map<std::string, std::vector<std::byte>> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[Utf8Of(entry.path().filename())] = test::ReadBytes(Utf8Of(entry.path()));
  }
  return contents;
}

// The game (or a scanner) holds Static.spr open while a conversion would
// replace it (share mode 0: nobody else may even read it; FILE_SHARE_READ:
// others may read it; sharing everything, even deleting, still keeps
// Windows from renaming over it).
struct HeldOutput {
  const char* name;
  DWORD share;
};

constexpr HeldOutput kHeldOutputs[] = {
    {"NoSharing", 0},
    {"ReadersOnly", FILE_SHARE_READ},
    {"SharingEverything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
};

// Held for a moment, the file is waited for and replaced.
TEST_F(WindowsProcessTest, AConversionWaitsForAFileHeldForAMoment) {
  const std::vector<std::byte> older(100, std::byte{1});
  const std::vector<std::byte> oldest(50, std::byte{2});
  for (const HeldOutput& held : kHeldOutputs) {
    SCOPED_TRACE(held.name);
    test::WriteBytes(outputPath_, older);
    test::WriteBytes(outputPath_ + ".bak", oldest);
    ProgramRun run;
    {
      const FileHolder holder(outputPath_, held.share, 700);
      run = Run({"convert", "--backup", "replace", unitsPath_});
    }
    EXPECT_EQ(run.exitCode, 0U) << run.err;
    EXPECT_EQ(test::ReadBytes(outputPath_), ExpectedBytes());
    EXPECT_EQ(test::ReadBytes(outputPath_ + ".bak"), older);
    EXPECT_EQ(Contents(modFolder_).size(), 4U); // the sheet, its mask, Static.spr and its backup
  }
}

// Held for longer than a run waits, the conversion fails, naming the held
// file, and the folder is as it was: no temporary file, Static.spr and
// Static.spr.bak byte for byte as before.
TEST_F(WindowsProcessTest, AConversionGivesUpOnAFileHeldForLong) {
  const std::vector<std::byte> older(100, std::byte{1});
  const std::vector<std::byte> oldest(50, std::byte{2});
  for (const HeldOutput& held : kHeldOutputs) {
    SCOPED_TRACE(held.name);
    test::WriteBytes(outputPath_, older);
    test::WriteBytes(outputPath_ + ".bak", oldest);
    const auto before = Contents(modFolder_);
    ProgramRun run;
    {
      const FileHolder holder(outputPath_, held.share, 60000);
      run = Run({"convert", "--backup", "replace", unitsPath_});
    }
    EXPECT_EQ(run.exitCode, 1U);
    // A file held by another program is named, even by convert.
    EXPECT_EQ(run.err.rfind(outputPath_ + " caused an error (#70)", 0), 0U) << run.err;
    // The backup, made before the held file's rename failed, is put back.
    EXPECT_EQ(Contents(modFolder_), before);
  }
}

// A run given the sheet through the device namespace never writes beside
// it, so never while another run holds the folder (waiting at its backup
// question, say): it is refused at once, naming the sheet, and the folder
// stays as it was.
TEST_F(WindowsProcessTest, ASheetInTheDeviceNamespaceIsRefusedWhileAnotherRunWrites) {
  test::WriteBytes(outputPath_, std::vector<std::byte>(100, std::byte{1}));
  const auto before = Contents(modFolder_);
  const FolderLock held(outputPath_);
  for (const std::string& sheet :
       {R"(\\.\)" + unitsPath_, "//./" + Replaced(unitsPath_, '\\', '/')}) {
    SCOPED_TRACE(sheet);
    const ProgramRun run = Run({"convert", "--backup", "replace", sheet});
    EXPECT_EQ(run.exitCode, 1U);
    EXPECT_EQ(run.err.rfind(sheet + " caused an error (#75)", 0), 0U) << run.err;
    EXPECT_EQ(Contents(modFolder_), before);
  }
}

// CON, NUL, COM1 ... name devices in every folder, with any extension, and
// "\\.\..." or "\\?\GLOBALROOT\..." lead into the device namespace: a sheet or
// an output so named is refused as not an ordinary file (#75), and nothing
// is written.
TEST_F(WindowsProcessTest, NamesOfDevicesAreRefused) {
  const auto before = Contents(modFolder_);
  const std::vector<std::vector<std::string>> commands = {
      {"convert", "NUL.bmp"},
      {"convert", "CON.bmp"},
      {"convert", "lpt1.bmp"},
      {"check", "COM1.bmp"},
      {"template", "NUL.bmp"},
      {"template", "con.bmp"},
      {"template", Native(modFolder_ / "aux.bmp")},
      // Paths into the device namespace, even ones that lead to the sheet.
      {"convert", R"(\\?\GLOBALROOT\??\)" + unitsPath_},
      {"check", R"(\\.\)" + unitsPath_},
      {"template", R"(\\.\)" + Native(modFolder_ / "New.bmp")},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const ProgramRun run = Run(command);
    EXPECT_EQ(run.exitCode, 1U);
    EXPECT_NE(run.err.find("(#75)"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(modFolder_), before);
  }
}

TEST_F(WindowsProcessTest, InspectAndPreviewReadWhatConvertWrote) {
  ASSERT_EQ(Run({"convert", unitsPath_}).exitCode, 0U);

  const ProgramRun inspect = Run({"inspect", "--json", outputPath_});
  ASSERT_EQ(inspect.exitCode, 0U) << inspect.err;
  const nlohmann::json json = nlohmann::json::parse(inspect.out);
  EXPECT_EQ(json["file"], outputPath_);
  EXPECT_EQ(json["length"], ExpectedBytes().size());

  const std::string picture = Native(modFolder_ / "Vorschau ß.png");
  const ProgramRun preview = Run({"preview", outputPath_, picture});
  ASSERT_EQ(preview.exitCode, 0U) << preview.err;
  const std::vector<std::byte> png = test::ReadBytes(picture);
  ASSERT_GT(png.size(), 8U);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.data()) + 1, 3), "PNG");
}

// The rebuild line that template and unpack print ("tamblor-cli convert
// PATH") is typed at the command prompt: cmd.exe must hand the path to the
// program unchanged, however its folders and file are named.
struct RebuildCase {
  const char* name;
  std::string folder; // made below the test's folder
  std::string file;
  bool relative; // the path is folder\file from the current folder, else the whole path
};

std::ostream& operator<<(std::ostream& out, const RebuildCase& c) {
  return out << c.name;
}

const RebuildCase kRebuildCases[] = {
    {"Spaces", "My Mod  Folder", "Units sheet.bmp", false},
    {"Ampersand", "Tom & Jerry", "a&b&&c.bmp", false},
    {"Caret", "x^y", "^^.bmp", false},
    {"Percent", "%PATH%", "100% %OS% %.bmp", false},
    {"DoublePercent", "%%PATH%%", "a%%b%%.bmp", false},
    {"Exclamation", "Hey!", "!PATH!.bmp", false},
    {"Apostrophe", "Rock 'n' Roll", "it's.bmp", false},
    {"Parentheses", "Mods (x86)", "Units (2)).bmp", false},
    {"Separators", "a,b;c=d", "x=1,y=2;.bmp", false},
    {"NonAscii", "Été Ünits", "Ünits ß 日本.bmp", false},
    {"LeadingDash", "", "-units.bmp", true},
    {"LeadingDashFolder", "-mods", "--help.bmp", true},
    {"Everything", "A & B ^ (C) !D! 'E' %PATH%", "Été %OS%& ^.bmp", false},
};

// The system's cmd.exe; empty when there is none.
std::wstring CommandPromptPath() {
  std::wstring folder(MAX_PATH, L'\0');
  const UINT length = ::GetSystemDirectoryW(folder.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return {};
  }
  folder.resize(length);
  const std::wstring path = folder + L"\\cmd.exe";
  return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? std::wstring() : path;
}

// The lines of text, without their line ends (LF or CR LF).
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, end - start);
    if (line.ends_with('\r')) {
      line.pop_back();
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

class RebuildLineTest : public ::testing::TestWithParam<RebuildCase> {
protected:
  test::TempFolder work_;
  test::TempFolder outputs_;
};

TEST_P(RebuildLineTest, CmdHandsThePathToTheProgramUnchanged) {
  const RebuildCase& c = GetParam();
  const std::wstring commandPrompt = CommandPromptPath();
  if (commandPrompt.empty()) {
    GTEST_SKIP() << "no cmd.exe in the system folder";
  }
  const fs::path folder = work_.Path() / fs::u8path(c.folder);
  fs::create_directories(folder);
  const std::string path = c.relative ? Utf8Of(fs::u8path(c.folder) / fs::u8path(c.file))
                                      : Utf8Of(folder / fs::u8path(c.file));
  SCOPED_TRACE(path);

  const ProgramRun made = RunProgram({"template", "--", path}, work_.Path(), outputs_);
  ASSERT_EQ(made.exitCode, 0U) << made.err;
  const std::vector<std::string> printed = LinesOf(made.out);
  ASSERT_FALSE(printed.empty());
  const std::string& last = printed.back();
  const std::string program = "tamblor-cli ";
  const std::size_t start = last.find(program);
  ASSERT_NE(start, std::string::npos) << last;

  // The line as printed, with the stand-in for tamblor-cli, run as cmd.exe
  // runs a line typed at its prompt: /s /c takes all between the outer
  // quotes as the line, as it is.
  const std::wstring standIn =
      Utf16(Replaced(Utf8(WindowsPath(TAMBLOR_PRINT_ARGUMENTS)), '/', '\\'));
  const std::wstring line = Quoted(standIn) + L" " + Utf16(last.substr(start + program.size()));
  const ProgramRun run =
      RunCommandLine(commandPrompt, L"cmd.exe /s /c \"" + line + L"\"", work_.Path(), outputs_);
  EXPECT_EQ(run.exitCode, 0U) << run.err;
  std::vector<std::string> expected = {"convert", path};
  if (path.starts_with('-')) {
    expected.insert(expected.begin() + 1, "--");
  }
  EXPECT_EQ(LinesOf(run.out), expected) << "cmd.exe ran: " << Utf8(line);
}

INSTANTIATE_TEST_SUITE_P(Names, RebuildLineTest, ::testing::ValuesIn(kRebuildCases),
                         [](const ::testing::TestParamInfo<RebuildCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

} // namespace
} // namespace tamblor

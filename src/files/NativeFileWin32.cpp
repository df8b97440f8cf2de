// The file layer's operating-system calls on Windows: the Win32 calls
// themselves with UTF-16 paths, never the C runtime's POSIX imitation
// (text mode, ANSI paths, a rename that cannot replace).

#include "errors/ErrorInfo.h"
#include "files/FileFaults.h"
#include "files/NativeFile.h"
#include "files/Win32DevicePaths.h"

#include "files/Win32Api.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>

namespace tamblor {

namespace native {

namespace {

// Codes newer than MinGW-w64's headers.
constexpr DWORD kErrorDirectoryNotSupported = 336; // ERROR_DIRECTORY_NOT_SUPPORTED
constexpr DWORD kErrorDiskQuotaExceeded = 1295;    // ERROR_DISK_QUOTA_EXCEEDED

struct Win32Number {
  DWORD code;
  std::int32_t number;
};

// One table for every operating-system failure the tool can meet.
constexpr Win32Number kWin32Numbers[] = {
    {ERROR_FILE_NOT_FOUND, platform_errors::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, platform_errors::kPathNotFound},
    {ERROR_BAD_NETPATH, platform_errors::kPathNotFound},
    {ERROR_INVALID_DRIVE, platform_errors::kPathNotFound},
    {ERROR_ACCESS_DENIED, platform_errors::kPermissionDenied},
    {ERROR_SHARING_VIOLATION, platform_errors::kPermissionDenied},
    {ERROR_LOCK_VIOLATION, platform_errors::kPermissionDenied},
    {ERROR_WRITE_PROTECT, platform_errors::kPermissionDenied},
    {ERROR_DISK_FULL, platform_errors::kDiskFull},
    {ERROR_HANDLE_DISK_FULL, platform_errors::kDiskFull},
    {ERROR_NOT_ENOUGH_QUOTA, platform_errors::kDiskFull},
    {kErrorDiskQuotaExceeded, platform_errors::kDiskFull},
    {ERROR_FILE_TOO_LARGE, platform_errors::kDiskFull},
    {ERROR_CRC, platform_errors::kDeviceIoError},
    {ERROR_READ_FAULT, platform_errors::kDeviceIoError},
    {ERROR_WRITE_FAULT, platform_errors::kDeviceIoError},
    {ERROR_GEN_FAILURE, platform_errors::kDeviceIoError},
    {ERROR_NOT_READY, platform_errors::kDeviceIoError},
    {ERROR_FILE_EXISTS, platform_errors::kFileExists},
    {ERROR_ALREADY_EXISTS, platform_errors::kFileExists},
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The largest piece that one ReadFile or WriteFile call takes.
constexpr std::size_t kLargestTransfer = 1U << 30U;

// A path as the Win32 calls take it. Text that is not UTF-8 cannot name a
// file: it fails like a call would, with ERROR_NO_UNICODE_TRANSLATION.
bool Widen(std::string_view path, std::wstring& wide) {
  if (!IsValidUtf8(path)) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  wide = Utf16(path);
  return true;
}

// The system's text for code in UTF-8, without its line end.
std::string MessageOf(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? Utf8({buffer, length}) : std::string();
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty() && code == kErrorDirectoryNotSupported) {
    text = "An operation is not supported on a directory."; // Windows' text; Wine has none
  }
  if (text.empty()) {
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "System error %lu", static_cast<unsigned long>(code));
    text = fallback;
  }
  return text;
}

// Fails a call with the test seam's answer (0: none) as its last error,
// without making it: true when the call must fail.
bool Refused(int fault) {
  if (fault != 0) {
    ::SetLastError(static_cast<DWORD>(fault));
    return true;
  }
  return false;
}

std::uintptr_t Key(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// Another program (a virus scanner, a search indexer, a backup, the game)
// may hold a file open for a moment in a way that forbids opening, renaming
// or removing it: Windows answers with a sharing or lock violation, or with
// access denied (a rename over a file open without FILE_SHARE_DELETE, a
// file being removed). Such calls are made again after growing pauses for
// about two seconds in all; then the last error stands.
constexpr std::chrono::milliseconds kHeldFileWait{2000};
constexpr DWORD kFirstPauseMs = 10;

bool HeldOrDenied(DWORD code) {
  return IsHeldByAnother(static_cast<ErrorCode>(code)) || code == ERROR_ACCESS_DENIED;
}

// A name that is new cannot be open elsewhere: access denied there is the
// folder's answer, and lasts.
bool Held(DWORD code) {
  return IsHeldByAnother(static_cast<ErrorCode>(code));
}

// Makes attempt (which asks the fault seam itself, so every attempt can be
// failed) until it succeeds, fails with an error that waiting does not
// cure, or the wait is over.
template <typename Attempt>
bool Patiently(Attempt&& attempt, bool (*worthWaiting)(DWORD) = HeldOrDenied) {
  const auto deadline = std::chrono::steady_clock::now() + kHeldFileWait;
  DWORD pause = kFirstPauseMs;
  while (!attempt()) {
    const DWORD error = ::GetLastError();
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!worthWaiting(error) || left.count() <= 0) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(std::min(pause, static_cast<DWORD>(left.count())));
    pause *= 2;
  }
  return true;
}

// ntdll's record of the NT status behind the calling thread's last error,
// which tells the reasons that the Win32 calls all answer with
// ERROR_ACCESS_DENIED apart.
extern "C" __declspec(dllimport) LONG NTAPI RtlGetLastNtStatus();

constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056); // STATUS_DELETE_PENDING

// A file that another program deleted while it, or someone else, still has
// it open keeps its name until the last handle closes ("delete pending"),
// and Windows refuses every open of that name and every rename over it with
// access denied. Its holder is what stands in the way, as with a sharing
// violation: after a failed CreateFileW, such a refusal is made one.
void CountPendingDeleteAsHeld() {
  if (::GetLastError() == ERROR_ACCESS_DENIED && RtlGetLastNtStatus() == kStatusDeletePending) {
    ::SetLastError(ERROR_SHARING_VIOLATION);
  }
}

// CreateFileW, with a file that is being deleted counted as held.
HANDLE Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    CountPendingDeleteAsHeld();
  }
  return handle;
}

// Opens path, waiting while another program holds it (see Patiently). A
// device's name opens the null device instead, which Query calls what the
// name is, Other, without the named device ever being opened.
HANDLE OpenPath(FileCall kind, const std::string& path, DWORD access, DWORD share,
                DWORD disposition, DWORD flags, bool (*worthWaiting)(DWORD) = HeldOrDenied) {
  std::wstring wide;
  if (!Widen(path, wide)) {
    return INVALID_HANDLE_VALUE;
  }
  if (NamesADevice(path)) {
    wide = LR"(\\.\NUL)";
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  Patiently(
      [&] {
        if (Refused(InjectedFault(kind, path))) {
          return false;
        }
        handle = Open(wide, access, share, disposition, flags);
        return handle != INVALID_HANDLE_VALUE;
      },
      worthWaiting);
  if (handle != INVALID_HANDLE_VALUE) {
    NoteOpened(Key(handle), path);
  }
  return handle;
}

// Whether another program holds the file at path, after a call about it was
// refused with access denied. Opening it for deletion while sharing nothing
// meets a sharing violation when a holder has it open for reading or
// writing, even one that lets others delete it (FILE_SHARE_DELETE), and is
// refused as delete pending when its holder deleted it (see
// CountPendingDeleteAsHeld).
//
// A handle opened for its attributes only (FILE_READ_ATTRIBUTES or
// SYNCHRONIZE, as virus scanners and search indexers open files) takes no
// part in sharing, so that open succeeds, yet Windows refuses to rename
// over a file while any handle or mapped view of it is open. So when a real
// refusal to rename over path (refusedToReplace) finds it openable for
// deletion, an ordinary file that is not read-only, its rights and its
// folder's allowed the rename (we may delete it, and we made the new file
// beside it), and only a holder is left to have refused it.
bool HeldByAnother(const std::wstring& path, bool refusedToReplace) {
  HANDLE handle = Open(path, DELETE, 0, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    return IsHeldByAnother(static_cast<ErrorCode>(::GetLastError()));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool described = ::GetFileInformationByHandle(handle, &info) != FALSE;
  ::CloseHandle(handle);
  constexpr DWORD kRefusedAnyway = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
  return refusedToReplace && described && (info.dwFileAttributes & kRefusedAnyway) == 0;
}

// The path calls that take two names, made patiently; replaces: whether the
// call takes the place of a file already at to.
template <typename Call>
bool WithTwoPaths(FileCall kind, const std::string& from, const std::string& to, bool replaces,
                  Call&& call) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!Widen(from, wideFrom) || !Widen(to, wideTo)) {
    return false;
  }
  bool madeUp = false; // by the test seam: no file state behind it to look at
  if (Patiently([&] {
        madeUp = Refused(InjectedFault(kind, from, to));
        return !madeUp && call(wideFrom.c_str(), wideTo.c_str()) != FALSE;
      })) {
    return true;
  }
  // Windows says "access denied" where another program holds one of the two
  // files in some ways (see HeldByAnother): say that it is held instead, so
  // that the file is named.
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED &&
      (HeldByAnother(wideTo, replaces && !madeUp) || HeldByAnother(wideFrom, false))) {
    ::SetLastError(ERROR_SHARING_VIOLATION);
  } else {
    ::SetLastError(error);
  }
  return false;
}

// What handle is open on. A symbolic link or a junction opened itself
// (FILE_FLAG_OPEN_REPARSE_POINT) is a Link; other reparse points, such as
// the placeholders of a cloud folder's files, stand for the file itself.
bool Describe(HANDLE handle, FileState& state) {
  state = {};
  ::SetLastError(ERROR_SUCCESS);
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    if (::GetLastError() != ERROR_SUCCESS) {
      return false;
    }
    state.kind = FileKind::Other; // a console, a pipe, a printer port
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) == FALSE) {
    return false;
  }
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  state.kind = folder ? FileKind::Folder : FileKind::Ordinary;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // A tag that cannot be read counts as a link: never written through.
    if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == FALSE ||
        IsReparseTagNameSurrogate(tag.ReparseTag)) {
      state.kind = FileKind::Link;
    }
  }
  if (state.kind == FileKind::Ordinary) {
    state.length = (std::uint64_t{info.nFileSizeHigh} << 32U) | info.nFileSizeLow;
  }
  state.identity = {info.dwVolumeSerialNumber,
                    (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow};
  return true;
}

// What is at path, looked at through a handle opened with flags, which
// reads nothing (folders need backup semantics). A device's name is not
// opened at all.
bool LookAt(const std::string& path, DWORD flags, FileState& state) {
  std::wstring wide;
  if (!Widen(path, wide)) {
    return false;
  }
  const bool device = NamesADevice(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (!Patiently([&] {
        if (Refused(InjectedFault(FileCall::Stat, path))) {
          return false;
        }
        if (device) {
          return true;
        }
        handle = Open(wide, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, flags);
        return handle != INVALID_HANDLE_VALUE;
      })) {
    return false;
  }
  if (device) {
    state = {};
    state.kind = FileKind::Other;
    return true;
  }
  const bool answered = Describe(handle, state);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  ::SetLastError(error);
  return answered;
}

} // namespace

const ErrorCode kFileNotFound = ERROR_FILE_NOT_FOUND;
const ErrorCode kAlreadyExists = ERROR_FILE_EXISTS;
const ErrorCode kIsFolder = kErrorDirectoryNotSupported;
const ErrorCode kChangedWhileReading = ERROR_READ_FAULT;

ErrorCode LastError() {
  return static_cast<ErrorCode>(::GetLastError());
}

bool IsAlreadyExists(ErrorCode code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

bool IsHeldByAnother(ErrorCode code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

bool IsFileTooLarge(ErrorCode code) {
  return code == ERROR_FILE_TOO_LARGE;
}

bool MeansNoHardLinks(ErrorCode code) {
  // FAT and exFAT answer ERROR_INVALID_FUNCTION; some network shares
  // ERROR_NOT_SUPPORTED.
  return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED ||
         code == ERROR_TOO_MANY_LINKS;
}

ErrorInfo ErrorFor(ErrorCode code) {
  const auto systemCode = static_cast<DWORD>(code);
  std::int32_t number = platform_errors::kPathFileAccessError;
  for (const auto& entry : kWin32Numbers) {
    if (entry.code == systemCode) {
      number = entry.number;
    }
  }
  return {number, kNoFile, MessageOf(systemCode)};
}

Handle OpenToRead(const std::string& path) {
  // Others may go on reading, writing and renaming: a change while this
  // reads is caught by the length check, not by a lock.
  return OpenPath(FileCall::Open, path, GENERIC_READ, kShareAll, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN);
}

Handle CreateExclusive(const std::string& path) {
  if (NamesADevice(path)) {
    ::SetLastError(ERROR_INVALID_NAME); // no file can have it
    return kNoHandle;
  }
  // FILE_SHARE_DELETE: a stopping process can remove it while it is open.
  return OpenPath(FileCall::Create, path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, Held);
}

bool Close(Handle handle) {
  if (Refused(InjectedFaultOn(FileCall::Close, Key(handle)))) {
    const DWORD fault = ::GetLastError();
    ::CloseHandle(handle);
    ::SetLastError(fault);
    return false;
  }
  return ::CloseHandle(handle) != FALSE;
}

void Release(Handle handle) noexcept {
  ::CloseHandle(handle);
}

bool Query(const std::string& path, FileState& state) {
  return LookAt(path, FILE_FLAG_BACKUP_SEMANTICS, state);
}

bool QueryName(const std::string& path, FileState& state) {
  return LookAt(path, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, state);
}

bool Query(Handle handle, FileState& state) {
  return !Refused(InjectedFaultOn(FileCall::Stat, Key(handle))) && Describe(handle, state);
}

bool ReadSome(Handle handle, std::span<std::byte> buffer, std::size_t& count) {
  count = 0;
  DWORD got = 0;
  if (Refused(InjectedFaultOn(FileCall::Read, Key(handle))) ||
      ::ReadFile(handle, buffer.data(),
                 static_cast<DWORD>(std::min(buffer.size(), kLargestTransfer)), &got,
                 nullptr) == FALSE) {
    return false;
  }
  count = got;
  return true;
}

namespace {

// Runs transfer(position) with position set to offset. A read or write at a
// position moves a synchronous handle's file pointer on Windows: it is put
// back, so that the next plain read or write goes on where it would have.
template <typename Transfer>
bool AtPosition(Handle handle, std::uint64_t offset, Transfer&& transfer) {
  LARGE_INTEGER current{};
  if (::SetFilePointerEx(handle, LARGE_INTEGER{}, &current, FILE_CURRENT) == FALSE) {
    return false;
  }
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32U);
  const bool done = transfer(&position);
  const DWORD error = ::GetLastError();
  ::SetFilePointerEx(handle, current, nullptr, FILE_BEGIN);
  ::SetLastError(error);
  return done;
}

} // namespace

bool ReadSomeAt(Handle handle, std::uint64_t offset, std::span<std::byte> buffer,
                std::size_t& count) {
  count = 0;
  if (Refused(InjectedFaultOn(FileCall::Read, Key(handle)))) {
    return false;
  }
  return AtPosition(handle, offset, [&](OVERLAPPED* position) {
    DWORD got = 0;
    if (::ReadFile(handle, buffer.data(),
                   static_cast<DWORD>(std::min(buffer.size(), kLargestTransfer)), &got,
                   position) == FALSE) {
      return ::GetLastError() == ERROR_HANDLE_EOF; // at or past the end: nothing read
    }
    count = got;
    return true;
  });
}

bool WriteSomeAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes,
                 std::size_t& count) {
  count = 0;
  if (Refused(InjectedFaultOn(FileCall::Write, Key(handle)))) {
    return false;
  }
  return AtPosition(handle, offset, [&](OVERLAPPED* position) {
    DWORD written = 0;
    if (::WriteFile(handle, bytes.data(),
                    static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer)), &written,
                    position) == FALSE) {
      return false;
    }
    count = written;
    return true;
  });
}

bool Flush(Handle handle) {
  return !Refused(InjectedFaultOn(FileCall::Flush, Key(handle))) &&
         ::FlushFileBuffers(handle) != FALSE;
}

std::uint64_t RandomSeed() {
  std::random_device device; // rand_s
  const std::uint64_t seed = device();
  return (seed << 32U) ^ device();
}

void StartFlush(Handle /*handle*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) noexcept {
  // Windows has no call that starts writing back without waiting for it.
}

bool SetPermissions(Handle handle, std::uint32_t /*permissions*/) {
  // A new file takes its folder's access rules; there are no mode bits.
  return !Refused(InjectedFaultOn(FileCall::Chmod, Key(handle)));
}

bool Link(const std::string& from, const std::string& to) {
  return WithTwoPaths(FileCall::Link, from, to, false,
                      [](const wchar_t* existing, const wchar_t* name) {
                        return ::CreateHardLinkW(name, existing, nullptr);
                      });
}

bool Rename(const std::string& from, const std::string& to) {
  return WithTwoPaths(
      FileCall::Rename, from, to, true, [](const wchar_t* source, const wchar_t* target) {
        return ::MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      });
}

bool RenameIfFree(const std::string& from, const std::string& to, bool& fromStays) {
  fromStays = false;
  // Without MOVEFILE_REPLACE_EXISTING a name in use fails with
  // ERROR_ALREADY_EXISTS (or ERROR_FILE_EXISTS).
  return WithTwoPaths(FileCall::Rename, from, to, false,
                      [](const wchar_t* source, const wchar_t* target) {
                        return ::MoveFileExW(source, target, MOVEFILE_WRITE_THROUGH);
                      });
}

bool Remove(const std::string& path) {
  std::wstring wide;
  return Widen(path, wide) && Patiently([&] {
           return !Refused(InjectedFault(FileCall::Remove, path)) &&
                  ::DeleteFileW(wide.c_str()) != FALSE;
         });
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  std::wstring pattern;
  if (Refused(InjectedFault(FileCall::List, folder)) || !Widen(folder, pattern)) {
    return false;
  }
  if (!pattern.ends_with(L'\\') && !pattern.ends_with(L'/') && !pattern.ends_with(L':')) {
    pattern += L'\\';
  }
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE listing = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND; // an empty root folder
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") {
      // A link to a folder has the folder attribute too.
      entries.push_back({Utf8(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    }
  } while (::FindNextFileW(listing, &found) != FALSE);
  const DWORD error = ::GetLastError();
  ::FindClose(listing);
  ::SetLastError(error);
  return error == ERROR_NO_MORE_FILES;
}

bool FullPath(const std::string& path, std::string& full) {
  std::wstring wide;
  if (!Widen(path, wide)) {
    return false;
  }
  std::wstring result(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(result.size()), result.data(), nullptr);
    if (length == 0) {
      return false;
    }
    if (length < result.size()) { // the length without the ending zero
      result.resize(length);
      full = Utf8(result);
      return true;
    }
    result.resize(length); // the room it needs, with the zero
  }
}

void RemoveWhileStopping(const char* path) noexcept {
  // Runs on the console's handler thread, where allocating is allowed.
  try {
    std::wstring wide;
    if (Widen(path, wide)) {
      ::DeleteFileW(wide.c_str());
    }
  } catch (...) { // NOLINT(bugprone-empty-catch): out of memory while stopping
  }
}

// MOVEFILE_WRITE_THROUGH already made each rename last.
FolderSync::FolderSync(const std::string& /*folder*/) {}

void FolderSync::Flush() {}

} // namespace native

namespace {

// "Local\Tamblor-folder-<volume>-<index>": one name per folder, however the
// path spells it.
std::wstring LockNameFor(const FileIdentity& folder) {
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"Local\\Tamblor-folder-%08llx-%016llx",
                static_cast<unsigned long long>(folder.device),
                static_cast<unsigned long long>(folder.inode));
  return name;
}

} // namespace

// A named mutex stands for the folder: Windows has no lock on a folder
// itself, and a mutex, unlike a lock file, leaves nothing behind and is
// freed when a holder dies.
FolderLock::FolderLock(const std::string& path, std::chrono::milliseconds wait) : handle_(nullptr) {
  // A path in the device namespace (\\.\pipe\name, \\.\C:\mods\Static.spr)
  // is in no folder: nothing to lock, and every write there is refused, as
  // it names no ordinary file.
  if (native::InDeviceNamespace(path)) {
    return;
  }
  FileState folder;
  if (!native::Query(native::FolderOf(path), folder)) {
    // The folder itself not found is, for path, a path not found (#76).
    const native::ErrorCode error = native::LastError();
    native::Raise(error == ERROR_FILE_NOT_FOUND
                      ? static_cast<native::ErrorCode>(ERROR_PATH_NOT_FOUND)
                      : error);
  }
  if (native::Refused(InjectedFault(FileCall::Lock, path))) {
    native::RaiseLastError();
  }
  handle_ = ::CreateMutexW(nullptr, FALSE, LockNameFor(folder.identity).c_str());
  if (handle_ == nullptr) {
    native::RaiseLastError();
  }
  const auto milliseconds = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
      wait.count(), 0, std::numeric_limits<DWORD>::max() - 1));
  switch (::WaitForSingleObject(handle_, milliseconds)) {
  case WAIT_OBJECT_0:
  case WAIT_ABANDONED: // its last holder ended without letting go
    return;
  case WAIT_TIMEOUT:
    ::CloseHandle(handle_);
    throw ErrorInfo(platform_errors::kPermissionDenied, kNoFile, kFolderBusyText);
  default: {
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle_);
    native::Raise(static_cast<native::ErrorCode>(error));
  }
  }
}

FolderLock::~FolderLock() {
  if (handle_ != nullptr) {
    ::ReleaseMutex(handle_);
    ::CloseHandle(handle_);
  }
}

} // namespace tamblor

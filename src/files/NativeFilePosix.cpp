// The file layer's operating-system calls on POSIX systems.

#include "errors/ErrorInfo.h"
#include "files/FileFaults.h"
#include "files/NativeFile.h"

#include <cerrno>
#include <climits>
#include <cstdio> // renameat2
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#ifdef __linux__
#include <sys/random.h>
#endif
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tamblor {

namespace native {

namespace {

struct ErrnoNumber {
  int errnoValue;
  std::int32_t number;
};

// One table for every operating-system failure the tool can meet.
constexpr ErrnoNumber kErrnoNumbers[] = {
    {ENOENT, platform_errors::kFileNotFound},     {ENOTDIR, platform_errors::kPathNotFound},
    {EACCES, platform_errors::kPermissionDenied}, {EPERM, platform_errors::kPermissionDenied},
    {EROFS, platform_errors::kPermissionDenied},  {ENOSPC, platform_errors::kDiskFull},
    {EDQUOT, platform_errors::kDiskFull},         {EFBIG, platform_errors::kDiskFull},
    {EIO, platform_errors::kDeviceIoError},       {EEXIST, platform_errors::kFileExists},
};

// Makes call behind the test seam of FileFaults.h: an injected fault (the
// seam's answer, 0 for none) fails it with that errno without making it.
// Retries when a signal interrupts.
template <typename Call>
auto Checked(int fault, Call&& call) -> decltype(call()) {
  if (fault != 0) {
    errno = fault;
    return -1;
  }
  decltype(call()) result = -1;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

std::uintptr_t Key(Handle handle) {
  return static_cast<std::uintptr_t>(handle);
}

int Open(const std::string& path, int flags, mode_t mode = 0) {
  const FileCall kind = (flags & O_CREAT) != 0 ? FileCall::Create : FileCall::Open;
  const int handle = Checked(InjectedFault(kind, path), [&] {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  });
  if (handle >= 0) {
    NoteOpened(Key(handle), path);
  }
  return handle;
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::Ordinary;
  }
  if (S_ISLNK(mode)) {
    return FileKind::Link;
  }
  return S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

FileState StateOf(const struct stat& info) {
  FileState state;
  state.kind = KindOf(info.st_mode);
  state.length = state.kind == FileKind::Ordinary ? static_cast<std::uint64_t>(info.st_size) : 0;
  state.identity = {static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
  state.permissions = info.st_mode & 07777U;
  return state;
}

} // namespace

const ErrorCode kFileNotFound = ENOENT;
const ErrorCode kAlreadyExists = EEXIST;
const ErrorCode kIsFolder = EISDIR;
const ErrorCode kChangedWhileReading = EIO;

ErrorCode LastError() {
  return errno;
}

bool IsAlreadyExists(ErrorCode code) {
  return code == EEXIST;
}

bool IsHeldByAnother(ErrorCode /*code*/) {
  return false; // POSIX systems let others rename and remove a file that is open
}

bool IsFileTooLarge(ErrorCode code) {
  return code == EFBIG;
}

bool MeansNoHardLinks(ErrorCode code) {
  // EPERM: no hard links here, or protected hard links in a sticky folder.
  return code == EPERM || code == EMLINK || code == EOPNOTSUPP;
}

ErrorInfo ErrorFor(ErrorCode code) {
  std::int32_t number = platform_errors::kPathFileAccessError;
  for (const auto& entry : kErrnoNumbers) {
    if (entry.errnoValue == code) {
      number = entry.number;
    }
  }
  return {number, kNoFile, std::generic_category().message(code)};
}

Handle OpenToRead(const std::string& path) {
  return Open(path, O_RDONLY | O_NONBLOCK);
}

Handle CreateExclusive(const std::string& path) {
  return Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

bool Close(Handle handle) {
  if (const int fault = InjectedFaultOn(FileCall::Close, Key(handle)); fault != 0) {
    ::close(handle);
    errno = fault;
    return false;
  }
  return ::close(handle) == 0 || errno == EINTR; // after EINTR the descriptor is gone
}

void Release(Handle handle) noexcept {
  ::close(handle);
}

bool Query(const std::string& path, FileState& state) {
  struct stat info {};
  if (Checked(InjectedFault(FileCall::Stat, path), [&] { return ::stat(path.c_str(), &info); }) !=
      0) {
    return false;
  }
  state = StateOf(info);
  return true;
}

bool QueryName(const std::string& path, FileState& state) {
  struct stat info {};
  if (Checked(InjectedFault(FileCall::Stat, path), [&] { return ::lstat(path.c_str(), &info); }) !=
      0) {
    return false;
  }
  state = StateOf(info);
  return true;
}

bool Query(Handle handle, FileState& state) {
  struct stat info {};
  if (Checked(InjectedFaultOn(FileCall::Stat, Key(handle)),
              [&] { return ::fstat(handle, &info); }) != 0) {
    return false;
  }
  state = StateOf(info);
  return true;
}

bool ReadSome(Handle handle, std::span<std::byte> buffer, std::size_t& count) {
  const ssize_t got = Checked(InjectedFaultOn(FileCall::Read, Key(handle)),
                              [&] { return ::read(handle, buffer.data(), buffer.size()); });
  count = got < 0 ? 0 : static_cast<std::size_t>(got);
  return got >= 0;
}

bool ReadSomeAt(Handle handle, std::uint64_t offset, std::span<std::byte> buffer,
                std::size_t& count) {
  const ssize_t got = Checked(InjectedFaultOn(FileCall::Read, Key(handle)), [&] {
    return ::pread(handle, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  });
  count = got < 0 ? 0 : static_cast<std::size_t>(got);
  return got >= 0;
}

bool WriteSomeAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes,
                 std::size_t& count) {
  const ssize_t written = Checked(InjectedFaultOn(FileCall::Write, Key(handle)), [&] {
    return ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  });
  count = written < 0 ? 0 : static_cast<std::size_t>(written);
  return written >= 0;
}

bool Flush(Handle handle) {
  return Checked(InjectedFaultOn(FileCall::Flush, Key(handle)), [&] { return ::fsync(handle); }) ==
         0;
}

std::uint64_t RandomSeed() {
  std::uint64_t seed = 0;
#ifdef __linux__
  // Straight from the kernel: std::random_device first asks the processor
  // what it offers, which a virtual machine answers slowly.
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) {
    return seed;
  }
#endif
  std::random_device device;
  seed = device();
  return (seed << 32U) ^ device();
}

void StartFlush([[maybe_unused]] Handle handle, [[maybe_unused]] std::uint64_t offset,
                [[maybe_unused]] std::uint64_t length) noexcept {
#ifdef __linux__
  ::sync_file_range(handle, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                    SYNC_FILE_RANGE_WRITE);
#endif
}

bool SetPermissions(Handle handle, std::uint32_t permissions) {
  return Checked(InjectedFaultOn(FileCall::Chmod, Key(handle)),
                 [&] { return ::fchmod(handle, permissions); }) == 0;
}

bool Link(const std::string& from, const std::string& to) {
  // link() gives a second name to a symbolic link itself, never to its target.
  return Checked(InjectedFault(FileCall::Link, from, to),
                 [&] { return ::link(from.c_str(), to.c_str()); }) == 0;
}

bool Rename(const std::string& from, const std::string& to) {
  return Checked(InjectedFault(FileCall::Rename, from, to),
                 [&] { return ::rename(from.c_str(), to.c_str()); }) == 0;
}

bool Remove(const std::string& path) {
  return Checked(InjectedFault(FileCall::Remove, path), [&] { return ::unlink(path.c_str()); }) ==
         0;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* listing = nullptr;
  if (Checked(InjectedFault(FileCall::List, folder), [&] {
        listing = ::opendir(folder.c_str());
        return listing == nullptr ? -1 : 0;
      }) != 0) {
    return false;
  }
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        FileState state; // where it leads; a link that leads nowhere is no folder
        isFolder = Query(prefix + entry->d_name, state) && state.kind == FileKind::Folder;
      }
      entries.push_back({std::string(name), isFolder});
    }
    errno = 0; // readdir tells its end from a failure only by errno
  }
  const int error = errno;
  ::closedir(listing);
  errno = error;
  return error == 0;
}

// rename() would replace what is there. renameat2 with RENAME_NOREPLACE
// takes the name in one step only while it is free; where the file system
// or the kernel lacks it, link() gives the second name only while it is
// free, and the caller removes the first name.
bool RenameIfFree(const std::string& from, const std::string& to, bool& fromStays) {
  fromStays = false;
#ifdef __linux__
  if (Checked(InjectedFault(FileCall::Rename, from, to), [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) == 0) {
    return true;
  }
  // EINVAL, ENOSYS or EOPNOTSUPP: the file system or the kernel has no such rename.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return false;
  }
#endif
  if (Link(from, to)) {
    fromStays = true; // the caller removes it, and says so when it cannot
    return true;
  }
  if (!MeansNoHardLinks(errno)) {
    return false;
  }
  // No hard links on this file system either: a look, then a rename. A
  // file that appears between the two is replaced; the folder lock keeps
  // other runs of this tool out of that moment.
  struct stat info {}; // lstat: a link, even one that leads nowhere, takes the name
  if (Checked(InjectedFault(FileCall::Stat, to), [&] { return ::lstat(to.c_str(), &info); }) == 0) {
    errno = EEXIST;
    return false;
  }
  return errno == ENOENT && Rename(from, to);
}

bool FullPath(const std::string& path, std::string& full) {
  if (path.starts_with('/')) {
    full = path;
    return true;
  }
  std::string folder(PATH_MAX, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) {
    return false;
  }
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  std::string_view relative = path;
  while (relative.starts_with("./")) {
    relative.remove_prefix(2);
  }
  full = folder + (folder.ends_with('/') ? "" : "/");
  full += relative;
  return true;
}

void RemoveWhileStopping(const char* path) noexcept {
  ::unlink(path);
}

FolderSync::FolderSync(const std::string& folder) : handle_(Open(folder, O_RDONLY | O_DIRECTORY)) {
  if (handle_ < 0) {
    RaiseLastError();
  }
}

FolderSync::~FolderSync() {
  ::close(handle_);
}

void FolderSync::Flush() {
  if (!native::Flush(handle_) && errno != EINVAL) {
    RaiseLastError(); // EINVAL: a file system that cannot flush folders
  }
}

} // namespace native

FolderLock::FolderLock(const std::string& path, std::chrono::milliseconds wait)
    : handle_(native::Open(native::FolderOf(path), O_RDONLY | O_DIRECTORY)) {
  if (handle_ < 0) {
    native::RaiseLastError();
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (native::Checked(InjectedFault(FileCall::Lock, path),
                         [&] { return ::flock(handle_, LOCK_EX | LOCK_NB); }) != 0) {
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
      return; // no locks on this file system: go on as before there were any
    }
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(handle_);
      if (error == EWOULDBLOCK) {
        throw ErrorInfo(platform_errors::kPermissionDenied, kNoFile, kFolderBusyText);
      }
      native::Raise(error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderLock::~FolderLock() {
  ::close(handle_); // releases the lock
}

} // namespace tamblor

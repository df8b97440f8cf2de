// The file layer on POSIX systems.

#include "common/ErrorInfo.h"
#include "common/FileFaults.h"
#include "common/FileSystem.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tamblor {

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

[[noreturn]] void RaiseErrno(int value) {
  RaisePlatformError({value, std::generic_category()});
}

[[noreturn]] void RaiseLastError() {
  RaiseErrno(errno);
}

// The system calls, each behind the test seam of FileFaults.h: an injected
// fault fails the call with that errno without making it.
template <typename Call>
auto Checked(FileCall kind, Call&& call) -> decltype(call()) {
  if (const int fault = InjectedFault(kind); fault != 0) {
    errno = fault;
    return -1;
  }
  decltype(call()) result = -1;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

int Open(const std::string& path, int flags, mode_t mode = 0) {
  return Checked(FileCall::Open,
                 [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
}

// Closes a descriptor on every way out.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  [[nodiscard]] int Get() const { return fd_; }

  // Closes now so that a failing close is reported, not lost.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (const int fault = InjectedFault(FileCall::Close); fault != 0) {
      ::close(fd);
      RaiseErrno(fault);
    }
    if (::close(fd) != 0 && errno != EINTR) {
      RaiseLastError();
    }
  }

private:
  int fd_;
};

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::Ordinary;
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

FileState StateOfOpen(int fd) {
  struct stat info {};
  if (Checked(FileCall::Stat, [&] { return ::fstat(fd, &info); }) != 0) {
    RaiseLastError();
  }
  return StateOf(info);
}

void WriteAll(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        Checked(FileCall::Write, [&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) {
      RaiseLastError();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void Flush(int fd) {
  if (Checked(FileCall::Flush, [&] { return ::fsync(fd); }) != 0) {
    RaiseLastError();
  }
}

void Rename(const std::string& from, const std::string& to) {
  if (Checked(FileCall::Rename, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0) {
    RaiseLastError();
  }
}

// The folder part of path, up to its last '/': "." when it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.rfind('/');
  if (separator == std::string::npos) {
    return ".";
  }
  return separator == 0 ? "/" : path.substr(0, separator);
}

// The folder that holds path, opened before a commit so that flushing it
// afterwards (which makes the renames last across a power cut) needs no step
// that could fail in between.
class Folder {
public:
  explicit Folder(const std::string& path) : handle_(Open(FolderOf(path), O_RDONLY | O_DIRECTORY)) {
    if (handle_.Get() < 0) {
      RaiseLastError();
    }
  }

  void Flush() {
    if (Checked(FileCall::Flush, [&] { return ::fsync(handle_.Get()); }) != 0 && errno != EINVAL) {
      RaiseLastError(); // EINVAL: a file system that cannot flush folders
    }
  }

private:
  Descriptor handle_;
};

// The temporary files that exist right now, for RemoveTemporaryFilesNow.
// Plain arrays and atomics only: a signal handler reads them.
class TemporaryFileTable {
public:
  static constexpr std::size_t kSlots = 4;
  static constexpr std::size_t kLongestPath = 4096;

  // Returns the slot that holds path, or kSlots when the table is full.
  std::size_t Add(const std::string& path) {
    if (path.size() >= kLongestPath) {
      return kSlots;
    }
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      bool expected = false;
      if (claimed_[slot].compare_exchange_strong(expected, true)) {
        std::memcpy(paths_[slot].data(), path.c_str(), path.size() + 1);
        live_[slot].store(true);
        return slot;
      }
    }
    return kSlots;
  }

  void Remove(std::size_t slot) {
    if (slot < kSlots) {
      live_[slot].store(false);
      claimed_[slot].store(false);
    }
  }

  void UnlinkAll() noexcept {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      if (live_[slot].load()) {
        ::unlink(paths_[slot].data());
      }
    }
  }

private:
  std::array<std::atomic<bool>, kSlots> claimed_{};
  std::array<std::atomic<bool>, kSlots> live_{};
  std::array<std::array<char, kLongestPath>, kSlots> paths_{};
};

TemporaryFileTable& TemporaryFiles() {
  static TemporaryFileTable table;
  return table;
}

} // namespace

// A file that exists under a temporary name for a short while, listed for
// the signal handlers, and removed when the object goes unless Keep was
// called (it was renamed away).
class TemporaryName {
public:
  TemporaryName() = default;
  ~TemporaryName() { Discard(); }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  // Takes the name of a file just created.
  void Hold(std::string path) {
    path_ = std::move(path);
    slot_ = TemporaryFiles().Add(path_);
  }
  [[nodiscard]] const std::string& Path() const { return path_; }

  // The file was renamed: its temporary name is gone.
  void Keep() {
    TemporaryFiles().Remove(std::exchange(slot_, TemporaryFileTable::kSlots));
    path_.clear();
  }

  void Discard() {
    if (!path_.empty()) {
      ::unlink(path_.c_str()); // best effort on a way out that already failed
      Keep();
    }
  }

private:
  std::string path_;
  std::size_t slot_ = TemporaryFileTable::kSlots;
};

namespace {

// A name beside path that nothing has, like "Static.spr.tmp-k3J9aQ".
std::string RandomNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = path + ".tmp-";
  for (int i = 0; i < 6; ++i) {
    name += kLetters[pick(random)];
  }
  return name;
}

// Calls make(name) with fresh names beside path until it does not fail
// with EEXIST: a name that is taken (by a stale file of an earlier crash, or
// another run) is passed over. Returns the name it succeeded with, or
// nothing when it failed otherwise (errno tells why).
template <typename Make>
std::optional<std::string> UnderFreshName(const std::string& path, Make&& make) {
  constexpr int kAttempts = 32;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = RandomNameBeside(path);
    if (make(candidate)) {
      return candidate;
    }
    if (errno != EEXIST) {
      return std::nullopt;
    }
  }
  return std::nullopt; // errno is still EEXIST
}

// Creates a new file beside path, exclusively, and names it in name.
Descriptor CreateBeside(const std::string& path, TemporaryName& name) {
  int fd = -1;
  std::optional<std::string> created = UnderFreshName(path, [&](const std::string& candidate) {
    fd = Open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    return fd >= 0;
  });
  if (!created) {
    RaiseLastError();
  }
  name.Hold(std::move(*created));
  return Descriptor(fd);
}

// A flushed copy of the file at from, for file systems without hard links.
void CopyBeside(const std::string& from, TemporaryName& copy) {
  InputFile source(from);
  Descriptor target = CreateBeside(from, copy);
  std::vector<std::byte> chunk(std::min<std::uint64_t>(source.Length(), 1U << 20U));
  for (std::uint64_t left = source.Length(); left > 0;) {
    const std::span<std::byte> part(chunk.data(), std::min<std::uint64_t>(left, chunk.size()));
    source.Read(part);
    WriteAll(target.Get(), part);
    left -= part.size();
  }
  if (Checked(FileCall::Chmod, [&] { return ::fchmod(target.Get(), source.Permissions()); }) != 0) {
    RaiseLastError();
  }
  Flush(target.Get());
  target.Close();
}

// A second name for the file at from, beside it: a hard link where the file
// system has them, else a flushed copy.
void LinkBeside(const std::string& from, TemporaryName& link) {
  std::optional<std::string> linked = UnderFreshName(from, [&](const std::string& candidate) {
    return Checked(FileCall::Link, [&] { return ::link(from.c_str(), candidate.c_str()); }) == 0;
  });
  if (linked) {
    link.Hold(std::move(*linked));
  } else if (errno == EPERM || errno == EMLINK || errno == EOPNOTSUPP) {
    CopyBeside(from, link);
  } else {
    RaiseLastError();
  }
}

} // namespace

std::int32_t PlatformErrorNumber(std::error_code code) {
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    for (const auto& entry : kErrnoNumbers) {
      if (entry.errnoValue == code.value()) {
        return entry.number;
      }
    }
  }
  return platform_errors::kPathFileAccessError;
}

ErrorInfo OutOfMemoryError() {
  return {platform_errors::kOutOfMemory, kProgramTitle, "Out of memory"};
}

void RaisePlatformError(std::error_code code) {
  throw ErrorInfo(PlatformErrorNumber(code), kProgramTitle, code.message());
}

void RaiseNotOrdinaryFile(FileKind kind) {
  if (kind == FileKind::Folder) {
    RaiseErrno(EISDIR);
  }
  throw ErrorInfo(platform_errors::kPathFileAccessError, kProgramTitle, kNotOrdinaryFileText);
}

FileState QueryFile(const std::string& path) {
  struct stat info {};
  if (Checked(FileCall::Stat, [&] { return ::stat(path.c_str(), &info); }) != 0) {
    if (errno == ENOENT) {
      return {};
    }
    RaiseLastError();
  }
  return StateOf(info);
}

std::uint64_t FileLength(const std::string& path) {
  const FileState state = QueryFile(path);
  if (state.kind == FileKind::Missing) {
    RaiseErrno(ENOENT);
  }
  if (state.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(state.kind);
  }
  return state.length;
}

InputFile::InputFile(const std::string& path) : fd_(Open(path, O_RDONLY | O_NONBLOCK)) {
  if (fd_ < 0) {
    RaiseLastError();
  }
  try {
    state_ = StateOfOpen(fd_);
    if (state_.kind != FileKind::Ordinary) {
      RaiseNotOrdinaryFile(state_.kind);
    }
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

InputFile::~InputFile() {
  ::close(fd_);
}

void InputFile::Read(std::span<std::byte> buffer) {
  while (!buffer.empty()) {
    const ssize_t count =
        Checked(FileCall::Read, [&] { return ::read(fd_, buffer.data(), buffer.size()); });
    if (count < 0) {
      RaiseLastError();
    }
    if (count == 0) {
      RaiseErrno(EIO); // the file got shorter after its length was taken
    }
    buffer = buffer.subspan(static_cast<std::size_t>(count));
  }
}

void InputFile::Skip(std::uint64_t count) {
  if (count > 0 && ::lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0) {
    RaiseLastError();
  }
}

void InputFile::ExpectEnd() {
  std::byte extra{};
  const ssize_t count = Checked(FileCall::Read, [&] { return ::read(fd_, &extra, 1); });
  if (count < 0) {
    RaiseLastError();
  }
  if (count > 0) {
    RaiseErrno(EIO); // the file got longer while being read
  }
}

FolderLock::FolderLock(const std::string& path, std::chrono::milliseconds wait)
    : fd_(Open(FolderOf(path), O_RDONLY | O_DIRECTORY)) {
  if (fd_ < 0) {
    RaiseLastError();
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (Checked(FileCall::Lock, [&] { return ::flock(fd_, LOCK_EX | LOCK_NB); }) != 0) {
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
      return; // no locks on this file system: go on as before there were any
    }
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd_);
      if (error == EWOULDBLOCK) {
        throw ErrorInfo(platform_errors::kPermissionDenied, kProgramTitle, kFolderBusyText);
      }
      RaiseErrno(error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderLock::~FolderLock() {
  ::close(fd_); // releases the lock
}

StagedFile::StagedFile(std::string path, std::span<const std::byte> bytes)
    : path_(std::move(path)), temporary_(std::make_unique<TemporaryName>()) {
  const FileState target = QueryFile(path_);
  if (target.kind != FileKind::Missing && target.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(target.kind);
  }
  Descriptor file = CreateBeside(path_, *temporary_);
  WriteAll(file.Get(), bytes);
  if (target.kind == FileKind::Ordinary &&
      Checked(FileCall::Chmod, [&] { return ::fchmod(file.Get(), target.permissions); }) != 0) {
    RaiseLastError();
  }
  Flush(file.Get());
  file.Close();
}

StagedFile::~StagedFile() = default; // an uncommitted temporary file goes with temporary_

void StagedFile::Commit() {
  Folder folder(path_);
  Rename(temporary_->Path(), path_);
  temporary_->Keep();
  folder.Flush();
}

void StagedFile::CommitWithBackup(const std::string& backupPath) {
  Folder folder(path_);
  const FileState current = QueryFile(path_);
  const FileState backup = QueryFile(backupPath);
  const bool backupHoldsCurrent =
      backup.kind == FileKind::Ordinary && backup.identity == current.identity;
  if (current.kind != FileKind::Missing && !backupHoldsCurrent) {
    if (backup.kind != FileKind::Missing && backup.kind != FileKind::Ordinary) {
      RaiseNotOrdinaryFile(backup.kind);
    }
    TemporaryName link;
    LinkBeside(path_, link);
    Rename(link.Path(), backupPath);
    link.Keep();
  }
  try {
    Rename(temporary_->Path(), path_);
  } catch (...) {
    if (backup.kind == FileKind::Missing && current.kind != FileKind::Missing) {
      ::unlink(backupPath.c_str()); // a second name of path's file: nothing is lost
    }
    throw;
  }
  temporary_->Keep();
  folder.Flush();
}

void WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes) {
  StagedFile(path, bytes).Commit();
}

void RemoveTemporaryFilesNow() noexcept {
  TemporaryFiles().UnlinkAll();
}

} // namespace tamblor

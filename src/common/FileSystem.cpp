#include "common/FileSystem.h"

#include "common/ErrorInfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

std::error_code LastError() {
  return {errno, std::generic_category()};
}

[[noreturn]] void RaiseLastError() {
  RaisePlatformError(LastError());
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
    if (::close(fd) != 0) {
      RaiseLastError();
    }
  }

private:
  int fd_;
};

void WriteAll(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      RaiseLastError();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

// A name in the same folder as path that no other writer uses.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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

std::uint64_t FileLength(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    RaiseLastError();
  }
  if (S_ISDIR(info.st_mode)) {
    RaisePlatformError(std::make_error_code(std::errc::is_a_directory));
  }
  return static_cast<std::uint64_t>(info.st_size);
}

std::vector<std::byte> ReadWholeFile(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    RaiseLastError();
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    RaiseLastError();
  }
  if (S_ISDIR(info.st_mode)) {
    RaisePlatformError(std::make_error_code(std::errc::is_a_directory));
  }
  // The length is only a first guess: the file is read until its end.
  std::vector<std::byte> bytes(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      bytes.resize(2 * bytes.size());
    }
    const ssize_t count = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      RaiseLastError();
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

bool IsOrdinaryFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

void DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) {
    RaiseLastError();
  }
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    RaiseLastError();
  }
}

InputFile::InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) {
    RaiseLastError();
  }
}

InputFile::~InputFile() {
  ::close(fd_);
}

void InputFile::Read(std::span<std::byte> buffer) {
  while (!buffer.empty()) {
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      RaiseLastError();
    }
    if (count == 0) {
      // The file got shorter after its length was checked.
      RaisePlatformError(std::make_error_code(std::errc::io_error));
    }
    buffer = buffer.subspan(static_cast<std::size_t>(count));
  }
}

void InputFile::Skip(std::uint64_t count) {
  if (count > 0 && ::lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0) {
    RaiseLastError();
  }
}

StagedFile::StagedFile(std::string path, std::span<const std::byte> bytes)
    : path_(std::move(path)), temporary_(TemporaryNameFor(path_)) {
  Descriptor file(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.Get() < 0) {
    RaiseLastError();
  }
  try {
    WriteAll(file.Get(), bytes);
    if (::fsync(file.Get()) != 0) {
      RaiseLastError();
    }
    file.Close();
  } catch (...) {
    ::unlink(temporary_.c_str());
    throw;
  }
}

StagedFile::~StagedFile() {
  if (!committed_) {
    ::unlink(temporary_.c_str());
  }
}

void StagedFile::Commit() {
  RenameFile(temporary_, path_);
  committed_ = true;
}

void WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes) {
  StagedFile(path, bytes).Commit();
}

} // namespace tamblor

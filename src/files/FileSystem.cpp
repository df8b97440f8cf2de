// The file layer of FileSystem.h, built on the operating system's calls of
// NativeFile.h.

#include "files/FileSystem.h"
#include "errors/ErrorInfo.h"
#include "files/FileFaults.h"
#include "files/NativeFile.h"
#include "files/TemporaryFiles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tamblor {

namespace {

using native::Handle;
using native::kNoHandle;
using native::OpenFile;
using native::WriteAllAt;

// Queries the open handle itself, so InputFile judges the file it opened; a failed query raises
// the last platform error.
FileState StateOfOpen(Handle handle) {
  FileState state;
  if (!native::Query(handle, state)) {
    native::RaiseLastError();
  }
  return state;
}

} // namespace

namespace native {

// Loops because WriteSomeAt may write fewer bytes than asked, advancing span and offset by each
// count. Only a too-large failure carries path as source.
void WriteAllAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes,
                const std::string& path) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    if (!native::WriteSomeAt(handle, offset, bytes, written)) {
      const ErrorCode code = native::LastError();
      if (native::IsFileTooLarge(code)) {
        throw native::ErrorFor(code).WithSource(path);
      }
      native::Raise(code);
    }
    bytes = bytes.subspan(written);
    offset += written;
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t length = FolderPartLength(path);
  return length == 0 ? std::string(".") : path.substr(0, length);
}

} // namespace native

ErrorInfo PlatformError(int code) {
  return native::ErrorFor(code);
}

ErrorInfo OutOfMemoryError() {
  return {platform_errors::kOutOfMemory, kNoFile, "Out of memory"};
}

// Example on POSIX: "data/units.bmp" has its last '/' at 4, giving 5; a name with no separator
// gets npos and so 0.
std::size_t FolderPartLength(std::string_view path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("/\\:");
#else
  const std::size_t last = path.rfind('/');
#endif
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string FullPath(const std::string& path) {
  std::string full;
  return native::FullPath(path, full) ? full : path;
}

// room is what kLongestName leaves after the suffix, clamped so a longer suffix gives 0 instead of
// wrapping. Example: a 250-byte name and a 10-byte suffix give room 245, so the name is cut to 245
// bytes. The cut then steps back past UTF-8 continuation bytes (10xxxxxx).
std::string ShortenedForSuffix(const std::string& path, std::size_t suffixLength) {
  const std::size_t nameStart = FolderPartLength(path);
  const std::size_t room = kLongestName - std::min(suffixLength, kLongestName);
  if (path.size() - nameStart <= room) {
    return path;
  }
  std::size_t end = nameStart + room;
  while (end > nameStart && (static_cast<unsigned char>(path[end]) & 0xC0U) == 0x80U) {
    --end; // not inside a character
  }
  return path.substr(0, end);
}

bool NameBeyondLimit(std::string_view path) {
  const std::string_view name = path.substr(FolderPartLength(path));
#ifdef _WIN32
  // Each UTF-8 lead byte is one UTF-16 unit, and a four-byte lead (0xF0 and up) adds one more for
  // its surrogate pair. Example: "é" counts 1, a four-byte character counts 2.
  std::size_t units = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0U) != 0x80U ? 1 : 0; // the first byte of a character
    units += byte >= 0xF0U ? 1 : 0;           // beyond 16 bits: a surrogate pair
  }
  return units > kLongestName;
#else
  return name.size() > kLongestName;
#endif
}

void RaiseNotOrdinaryFile(FileKind kind, const std::string& path) {
  if (kind == FileKind::Folder) {
    throw native::ErrorFor(native::kIsFolder).WithSource(path);
  }
  throw ErrorInfo(platform_errors::kPathFileAccessError, path,
                  kind == FileKind::Link ? kLinkText : kNotOrdinaryFileText);
}

namespace {

// Serves both QueryFile and QueryName. Only the not-found code becomes a default FileState (kind
// Missing); any other failure raises, with path as source when another program holds the file.
template <typename Query>
FileState Queried(const std::string& path, Query&& query) {
  FileState state;
  if (!query(path, state)) {
    const native::ErrorCode error = native::LastError();
    if (error == native::kFileNotFound) {
      return {};
    }
    native::RaiseFor(error, path);
  }
  return state;
}

} // namespace

FileState QueryFile(const std::string& path) {
  return Queried(
      path, [](const std::string& name, FileState& state) { return native::Query(name, state); });
}

FileState QueryName(const std::string& path) {
  return Queried(path, [](const std::string& name, FileState& state) {
    return native::QueryName(name, state);
  });
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  // An empty name is mapped to "." because the native call needs a path it can open.
  if (!native::ListFolder(folder.empty() ? std::string(".") : folder, entries)) {
    native::RaiseLastError();
  }
  return entries;
}

std::uint64_t FileLength(const std::string& path) {
  const FileState state = QueryFile(path);
  if (state.kind == FileKind::Missing) {
    native::Raise(native::kFileNotFound);
  }
  if (state.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(state.kind, path);
  }
  return state.length;
}

// If the handle opened but the query or the kind check throws, the catch releases it before
// rethrowing. The destructor does not run for a constructor that throws.
InputFile::InputFile(const std::string& path) : handle_(native::OpenToRead(path)) {
  if (handle_ == kNoHandle) {
    native::RaiseFor(native::LastError(), path);
  }
  try {
    state_ = StateOfOpen(handle_);
    if (state_.kind != FileKind::Ordinary) {
      RaiseNotOrdinaryFile(state_.kind, path);
    }
  } catch (...) {
    native::Release(handle_);
    throw;
  }
}

InputFile::~InputFile() {
  native::Release(handle_);
}

void InputFile::Read(std::span<std::byte> buffer) {
  while (!buffer.empty()) {
    std::size_t count = 0;
    if (!native::ReadSome(handle_, buffer, count)) {
      native::RaiseLastError();
    }
    if (count == 0) {
      native::Raise(native::kChangedWhileReading); // shorter than when it was opened
    }
    buffer = buffer.subspan(count);
  }
}

void InputFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) {
  while (!buffer.empty()) {
    std::size_t count = 0;
    if (!native::ReadSomeAt(handle_, offset, buffer, count)) {
      native::RaiseLastError();
    }
    if (count == 0) {
      native::Raise(native::kChangedWhileReading); // shorter than when it was opened
    }
    buffer = buffer.subspan(count);
    offset += count;
  }
}

void InputFile::ExpectEnd() {
  std::byte extra{};
  std::size_t count = 0;
  if (!native::ReadSome(handle_, {&extra, 1}, count)) {
    native::RaiseLastError();
  }
  if (count > 0) {
    native::Raise(native::kChangedWhileReading); // longer than when it was opened
  }
}

// Checking the target by name refuses a symbolic link instead of following it, and allows a
// missing target. OpenFile releases the new handle if SetPermissions fails. Take moves it to
// handle_ only on success. Permissions are copied only when an ordinary file is replaced.
StagedFile::StagedFile(std::string path, std::vector<std::string>* unremoved)
    : path_(std::move(path)), temporary_(std::make_unique<TemporaryName>()), handle_(kNoHandle) {
  temporary_->ReportTo(unremoved);
  const FileState target = QueryName(path_);
  if (target.kind != FileKind::Missing && target.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(target.kind, path_);
  }
  OpenFile file(CreateBeside(path_, *temporary_));
  if (target.kind == FileKind::Ordinary &&
      !native::SetPermissions(file.Get(), target.permissions)) {
    native::RaiseLastError();
  }
  handle_ = file.Take();
}

StagedFile::StagedFile(std::string path, std::span<const std::byte> bytes)
    : StagedFile(std::move(path)) {
  Write(bytes);
}

StagedFile::~StagedFile() {
  if (handle_ != kNoHandle) {
    native::Release(handle_);
  }
  // An uncommitted temporary file then goes with temporary_.
}

// Releases the handle before Discard removes the file. The exchange leaves kNoHandle, so the
// destructor does not release it again.
void StagedFile::Abandon() noexcept {
  if (handle_ != kNoHandle) {
    native::Release(std::exchange(handle_, kNoHandle));
  }
  temporary_->Discard();
}

// Example: with 10000 bytes written, whole is 8192. If flushStarted_ was 4096, bytes 4096 to 8191
// start flushing and flushStarted_ becomes 8192. The partial last page waits for a later write or
// the final Flush.
void StagedFile::Write(std::span<const std::byte> bytes) {
  WriteAllAt(handle_, length_, bytes, path_);
  length_ += bytes.size();
  constexpr std::uint64_t kPage = 4096; // a page written in part would be written twice
  const std::uint64_t whole = length_ / kPage * kPage;
  if (whole > flushStarted_) {
    native::StartFlush(handle_, flushStarted_, whole - flushStarted_);
    flushStarted_ = whole;
  }
}

// Example: with length_ 100, offset 90 and 10 bytes passes, but 11 bytes throws. The subtraction
// runs only once offset <= length_ holds, so it cannot wrap. length_ stays as it is.
void StagedFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  if (offset > length_ || bytes.size() > length_ - offset) {
    throw std::logic_error("Staged write beyond the bytes written");
  }
  WriteAllAt(handle_, offset, bytes, path_);
}

// Moving handle_ into OpenFile first leaves kNoHandle behind whether Flush or Close fails, so it
// is never released twice. Close reports a failing close instead of losing it.
void StagedFile::FinishWriting() {
  OpenFile file(std::exchange(handle_, kNoHandle));
  if (!native::Flush(file.Get())) {
    native::RaiseLastError();
  }
  file.Close();
}

// The waiting itself is the platform's (NativeFilePosix.cpp, NativeFileWin32.cpp).
FolderLock::FolderLock(const std::string& path) : FolderLock(path, FolderLockWait()) {}

} // namespace tamblor

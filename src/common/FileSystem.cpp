// The file layer of FileSystem.h, built on the operating system's calls of
// NativeFile.h.

#include "common/FileSystem.h"
#include "common/ErrorInfo.h"
#include "common/NativeFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

namespace tamblor {

namespace {

using native::Handle;
using native::kNoHandle;

// Closes a handle on every way out.
class OpenFile {
public:
  explicit OpenFile(Handle handle) : handle_(handle) {}
  ~OpenFile() {
    if (handle_ != kNoHandle) {
      native::Release(handle_);
    }
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  [[nodiscard]] Handle Get() const { return handle_; }
  // Hands the handle over: the caller closes it.
  Handle Take() { return std::exchange(handle_, kNoHandle); }

  // Closes now so that a failing close is reported, not lost.
  void Close() {
    if (!native::Close(std::exchange(handle_, kNoHandle))) {
      native::RaiseLastError();
    }
  }

private:
  Handle handle_;
};

FileState StateOfOpen(Handle handle) {
  FileState state;
  if (!native::Query(handle, state)) {
    native::RaiseLastError();
  }
  return state;
}

void WriteAll(Handle handle, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    if (!native::WriteSome(handle, bytes, written)) {
      native::RaiseLastError();
    }
    bytes = bytes.subspan(written);
  }
}

void WriteAllAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    if (!native::WriteSomeAt(handle, offset, bytes, written)) {
      native::RaiseLastError();
    }
    bytes = bytes.subspan(written);
    offset += written;
  }
}

void Flush(Handle handle) {
  if (!native::Flush(handle)) {
    native::RaiseLastError();
  }
}

void SetPermissions(Handle handle, std::uint32_t permissions) {
  if (!native::SetPermissions(handle, permissions)) {
    native::RaiseLastError();
  }
}

void Rename(const std::string& from, const std::string& to) {
  if (!native::Rename(from, to)) {
    native::RaiseLastError();
  }
}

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

  void RemoveAllFiles() noexcept {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      if (live_[slot].load()) {
        native::RemoveWhileStopping(paths_[slot].data());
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
      native::Remove(path_); // best effort on a way out that already failed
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
  thread_local std::mt19937_64 random{native::RandomSeed()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = path + ".tmp-";
  for (int i = 0; i < 6; ++i) {
    name += kLetters[pick(random)];
  }
  return name;
}

// Calls make(name) with fresh names beside path until it does not fail
// because the name exists: a name that is taken (by a stale file of an
// earlier crash, or another run) is passed over. Returns the name it
// succeeded with, or nothing when it failed otherwise (LastError tells why).
template <typename Make>
std::optional<std::string> UnderFreshName(const std::string& path, Make&& make) {
  constexpr int kAttempts = 32;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = RandomNameBeside(path);
    if (make(candidate)) {
      return candidate;
    }
    if (!native::IsAlreadyExists(native::LastError())) {
      return std::nullopt;
    }
  }
  return std::nullopt; // the last error still says that the name exists
}

// Creates a new file beside path, exclusively, and names it in name.
OpenFile CreateBeside(const std::string& path, TemporaryName& name) {
  Handle handle = kNoHandle;
  std::optional<std::string> created = UnderFreshName(path, [&](const std::string& candidate) {
    handle = native::CreateExclusive(candidate);
    return handle != kNoHandle;
  });
  if (!created) {
    native::RaiseLastError();
  }
  name.Hold(std::move(*created));
  return OpenFile(handle);
}

// A flushed copy of the file at from, for file systems without hard links.
void CopyBeside(const std::string& from, TemporaryName& copy) {
  InputFile source(from);
  OpenFile target = CreateBeside(from, copy);
  std::vector<std::byte> chunk(std::min<std::uint64_t>(source.Length(), 1U << 20U));
  for (std::uint64_t left = source.Length(); left > 0;) {
    const std::span<std::byte> part(chunk.data(), std::min<std::uint64_t>(left, chunk.size()));
    source.Read(part);
    WriteAll(target.Get(), part);
    left -= part.size();
  }
  SetPermissions(target.Get(), source.Permissions());
  Flush(target.Get());
  target.Close();
}

// A second name for the file at from, beside it: a hard link where the file
// system has them, else a flushed copy.
void LinkBeside(const std::string& from, TemporaryName& link) {
  std::optional<std::string> linked = UnderFreshName(
      from, [&](const std::string& candidate) { return native::Link(from, candidate); });
  if (linked) {
    link.Hold(std::move(*linked));
  } else if (native::MeansNoHardLinks(native::LastError())) {
    CopyBeside(from, link);
  } else {
    native::RaiseLastError();
  }
}

} // namespace

namespace native {

std::string FolderOf(const std::string& path) {
  const std::size_t length = FolderPartLength(path);
  return length == 0 ? std::string(".") : path.substr(0, length);
}

} // namespace native

ErrorInfo PlatformError(int code) {
  return native::ErrorFor(code);
}

ErrorInfo OutOfMemoryError() {
  return {platform_errors::kOutOfMemory, kProgramTitle, "Out of memory"};
}

std::size_t FolderPartLength(std::string_view path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("/\\:");
#else
  const std::size_t last = path.rfind('/');
#endif
  return last == std::string_view::npos ? 0 : last + 1;
}

void RaiseNotOrdinaryFile(FileKind kind) {
  if (kind == FileKind::Folder) {
    native::Raise(native::kIsFolder);
  }
  throw ErrorInfo(platform_errors::kPathFileAccessError, kProgramTitle, kNotOrdinaryFileText);
}

FileState QueryFile(const std::string& path) {
  FileState state;
  if (!native::Query(path, state)) {
    const native::ErrorCode error = native::LastError();
    if (error == native::kFileNotFound) {
      return {};
    }
    native::Raise(error);
  }
  return state;
}

std::uint64_t FileLength(const std::string& path) {
  const FileState state = QueryFile(path);
  if (state.kind == FileKind::Missing) {
    native::Raise(native::kFileNotFound);
  }
  if (state.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(state.kind);
  }
  return state.length;
}

InputFile::InputFile(const std::string& path) : handle_(native::OpenToRead(path)) {
  if (handle_ == kNoHandle) {
    native::RaiseLastError();
  }
  try {
    state_ = StateOfOpen(handle_);
    if (state_.kind != FileKind::Ordinary) {
      RaiseNotOrdinaryFile(state_.kind);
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

StagedFile::StagedFile(std::string path)
    : path_(std::move(path)), temporary_(std::make_unique<TemporaryName>()), handle_(kNoHandle) {
  const FileState target = QueryFile(path_);
  if (target.kind != FileKind::Missing && target.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(target.kind);
  }
  OpenFile file = CreateBeside(path_, *temporary_);
  if (target.kind == FileKind::Ordinary) {
    SetPermissions(file.Get(), target.permissions);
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

void StagedFile::Write(std::span<const std::byte> bytes) {
  WriteAllAt(handle_, length_, bytes);
  length_ += bytes.size();
  constexpr std::uint64_t kPage = 4096; // a page written in part would be written twice
  const std::uint64_t whole = length_ / kPage * kPage;
  if (whole > flushStarted_) {
    native::StartFlush(handle_, flushStarted_, whole - flushStarted_);
    flushStarted_ = whole;
  }
}

void StagedFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  if (offset > length_ || bytes.size() > length_ - offset) {
    throw std::logic_error("Staged write beyond the bytes written");
  }
  WriteAllAt(handle_, offset, bytes);
}

void StagedFile::FinishWriting() {
  OpenFile file(std::exchange(handle_, kNoHandle));
  Flush(file.Get());
  file.Close();
}

void StagedFile::Commit() {
  FinishWriting();
  native::FolderSync folder(native::FolderOf(path_));
  Rename(temporary_->Path(), path_);
  temporary_->Keep();
  folder.Flush();
}

void StagedFile::CommitNew() {
  FinishWriting();
  native::FolderSync folder(native::FolderOf(path_));
  if (!native::RenameIfFree(temporary_->Path(), path_)) {
    native::RaiseLastError();
  }
  temporary_->Keep();
  folder.Flush();
}

void StagedFile::CommitWithBackup(const std::string& backupPath) {
  FinishWriting();
  native::FolderSync folder(native::FolderOf(path_));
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
      native::Remove(backupPath); // a second name of path's file: nothing is lost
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
  TemporaryFiles().RemoveAllFiles();
}

} // namespace tamblor

#pragma once

// The operating system's file calls that the file layer (FileSystem.cpp,
// FileCommit.cpp, TemporaryFiles.cpp) is built on, one implementation per
// platform: NativeFilePosix.cpp, NativeFileWin32.cpp, which also hold
// FolderLock's waiting. Internal to this folder.
//
// Paths are UTF-8. A call of a kind that FileCall (FileFaults.h) names first
// asks the fault hook. A call that fails returns false (or kNoHandle) and
// leaves its error code for LastError(): errno on POSIX, GetLastError() on
// Windows.

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tamblor::native {

using Handle = NativeHandle;
using ErrorCode = int;

#ifdef _WIN32
// INVALID_HANDLE_VALUE, which Windows defines as this very cast.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
inline const Handle kNoHandle = reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1));
#else
inline constexpr Handle kNoHandle = -1;
#endif

// The codes the layer raises for its own findings.
extern const ErrorCode kFileNotFound;        // nothing at the path
extern const ErrorCode kAlreadyExists;       // something has the name
extern const ErrorCode kIsFolder;            // a folder where a file belongs
extern const ErrorCode kChangedWhileReading; // shorter or longer than its length

ErrorCode LastError();
bool IsAlreadyExists(ErrorCode code);
// Another program holds the file open in a way that forbids the call (a
// sharing or lock violation on Windows; never on POSIX systems).
bool IsHeldByAnother(ErrorCode code);
// The file system has no hard links (or refuses them here): copy instead.
bool MeansNoHardLinks(ErrorCode code);
// The file would grow past the size that the process (ulimit -f) or the file
// system allows: a failure of that one file, not of the disk.
bool IsFileTooLarge(ErrorCode code);

// The ErrorInfo for code: number from the platform's table, the system's
// own text, the program title as source.
ErrorInfo ErrorFor(ErrorCode code);
[[noreturn]] inline void Raise(ErrorCode code) {
  throw ErrorFor(code);
}
[[noreturn]] inline void RaiseLastError() {
  Raise(LastError());
}
// As Raise, with path as source when another program holds the file: a
// refusal of the tool's own, which names its file.
[[noreturn]] inline void RaiseFor(ErrorCode code, const std::string& path) {
  if (IsHeldByAnother(code)) {
    throw ErrorFor(code).WithSource(path);
  }
  Raise(code);
}

// Any kind of file (folders too), for reading, without ever waiting on a
// pipe or a device.
Handle OpenToRead(const std::string& path);
// A new ordinary file, for writing; fails with IsAlreadyExists if the name
// is taken. Open for deleting by name while it is written.
Handle CreateExclusive(const std::string& path);
// Releases handle in every case; false when the system reported an error.
bool Close(Handle handle);
// Releases handle on a way out where an error could not be reported.
void Release(Handle handle) noexcept;

// What is at path, following links, or what handle is open on.
bool Query(const std::string& path, FileState& state);
bool Query(Handle handle, FileState& state);
// What has the name path itself: a symbolic link (or on Windows any other
// reparse point) is FileKind::Link, never what it leads to.
bool QueryName(const std::string& path, FileState& state);

// At most buffer.size() bytes; count is 0 at the end of the file.
bool ReadSome(Handle handle, std::span<std::byte> buffer, std::size_t& count);
// As ReadSome, from position offset of the file.
bool ReadSomeAt(Handle handle, std::uint64_t offset, std::span<std::byte> buffer,
                std::size_t& count);
// At most bytes.size() bytes, at position offset of the file.
bool WriteSomeAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes,
                 std::size_t& count);
// All of bytes at position offset, or raises the error of the write that
// failed: with path, the file written for, as source when the file would
// grow past its size limit (IsFileTooLarge), else as RaiseLastError.
void WriteAllAt(Handle handle, std::uint64_t offset, std::span<const std::byte> bytes,
                const std::string& path);
bool Flush(Handle handle);
// Starts writing length bytes from offset to the disk and returns without
// waiting, so that a later Flush has less left to wait for. Only a hint:
// where the platform has no such call it does nothing, and a failure shows
// in Flush.
void StartFlush(Handle handle, std::uint64_t offset, std::uint64_t length) noexcept;
// Gives the file the permission bits of FileState::permissions, where the
// platform has them.
bool SetPermissions(Handle handle, std::uint32_t permissions);

// Gives the file at from the second name to.
bool Link(const std::string& from, const std::string& to);
#ifdef _WIN32
// Windows cannot rename or remove a second name of a file that another
// program holds open, so a second name made there would be stuck beside it:
// the file layer makes a copy instead.
inline constexpr bool kSecondNamesAreCopies = true;
#else
inline constexpr bool kSecondNamesAreCopies = false;
#endif
// Renames from to to, replacing what to names; lasting once it returns
// where the platform can promise that without a folder flush.
bool Rename(const std::string& from, const std::string& to);
// Renames from to to only when nothing has that name: fails with
// IsAlreadyExists, leaving both names as they were, when something does,
// also when it appears just before the call. (On a POSIX file system that
// has neither such a rename nor hard links, a look, then a rename: a file
// that appears between the two is replaced.) Lasting as Rename is. Where the
// system can only give the second name, from keeps its name too and
// fromStays is set: the caller removes it.
bool RenameIfFree(const std::string& from, const std::string& to, bool& fromStays);
bool Remove(const std::string& path);
// Appends to entries the names in folder ("." for the current one), but "."
// and "..", in the order the system gives them; a name that leads to a
// folder (also through a symbolic link) is marked so.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);
// Removes path while the process is being stopped: safe in a signal handler.
void RemoveWhileStopping(const char* path) noexcept;

// A seed for the names of temporary files, from the system's random source.
std::uint64_t RandomSeed();

// path joined to the current folder, as FullPath (FileSystem.h) says; false
// when the system cannot tell.
bool FullPath(const std::string& path, std::string& full);

// The folder that holds path, as a path that opens it: "." for a file of
// the current folder, else the folder part with its separator ("C:\\" stays
// the root of C:, where "C:" would be C:'s current folder).
std::string FolderOf(const std::string& path);

// The folder that holds a file about to be renamed: opened before the
// renames, flushed after them so that they last across a power cut. On
// Windows each rename is written through already and nothing is held.
class FolderSync {
public:
  explicit FolderSync(const std::string& folder);
  void Flush();
#ifndef _WIN32
  ~FolderSync();
  FolderSync(const FolderSync&) = delete;
  FolderSync& operator=(const FolderSync&) = delete;

private:
  Handle handle_;
#endif
};

// Owns an open handle: releases it on every way out.
class OpenFile {
public:
  explicit OpenFile(Handle handle) : handle_(handle) {}
  ~OpenFile() {
    if (handle_ != kNoHandle) {
      Release(handle_);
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
      RaiseLastError();
    }
  }

private:
  Handle handle_;
};

} // namespace tamblor::native

#pragma once

// The file operations the tool needs, on POSIX systems and on Windows alike,
// with every failure raised as an ErrorInfo whose number comes from one table
// per platform (PlatformError) and whose description is the operating
// system's own text. Source: the program title, unless a caller re-raises
// with a path. Paths are UTF-8 everywhere.
//
// Reads accept only ordinary files, opened without blocking, and read exactly
// the length they were told. Every write goes through StagedFile, a new file
// under a temporary name beside the target, and one FileCommit
// (FileCommit.h) gives all the new files of a run their names at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {

class ErrorInfo;
class TemporaryName;

namespace platform_errors {
inline constexpr std::int32_t kOutOfMemory = 7;
inline constexpr std::int32_t kInternalError = 51;
inline constexpr std::int32_t kFileNotFound = 53;
inline constexpr std::int32_t kDeviceIoError = 57;
inline constexpr std::int32_t kFileExists = 58;
inline constexpr std::int32_t kDiskFull = 61;
inline constexpr std::int32_t kPermissionDenied = 70;
inline constexpr std::int32_t kPathFileAccessError = 75;
inline constexpr std::int32_t kPathNotFound = 76;
} // namespace platform_errors

// The description of a path that exists but is neither an ordinary file nor
// a folder (a device, a pipe, a socket), raised with number 75.
inline constexpr const char* kNotOrdinaryFileText = "Not an ordinary file";

// The error for a failure of the operating system, whose code is errno on
// POSIX and GetLastError() on Windows: a stable number from one table (a
// missing file is 53, a missing folder 76; anything without an entry of its
// own is 75, never one of the tool's own), the system's own text, and the
// program title as source.
ErrorInfo PlatformError(int code);

// What running out of memory is reported as: 7 "Out of memory" from the
// program title.
ErrorInfo OutOfMemoryError();

// How long the folder part of path is, up to and including its last
// separator: '/', and on Windows also '\\' and the ':' of a drive
// ("C:Units.bmp"). 0 when path names a file of the current folder.
std::size_t FolderPartLength(std::string_view path);

// path as a full path, for showing where a file went: joined to the current
// folder when relative (on POSIX with its leading "./" parts dropped, links
// and ".." left as they are; on Windows as GetFullPathNameW makes it). path
// itself when the system cannot tell. Raises nothing but std::bad_alloc.
std::string FullPath(const std::string& path);

// The longest file name that every file system the tool meets takes: 255
// bytes (ext4 and most others), 255 UTF-16 units (NTFS, FAT's long names).
inline constexpr std::size_t kLongestName = 255;

// path with its name cut, at a character boundary of its UTF-8, so that
// suffixLength more bytes still make a name of at most kLongestName (a
// UTF-8 byte count is never below the UTF-16 one); path itself when they do.
std::string ShortenedForSuffix(const std::string& path, std::size_t suffixLength);

// Whether the name part of path is longer than kLongestName in the units
// the platform counts (UTF-8 bytes on POSIX systems, UTF-16 units on
// Windows): no file can have such a name, and asking the system about one
// only fails ("File name too long").
bool NameBeyondLimit(std::string_view path);

#ifdef _WIN32
using NativeHandle = void*; // HANDLE
#else
using NativeHandle = int; // file descriptor
#endif

// Link: a symbolic link, as QueryName sees it (QueryFile follows links).
enum class FileKind { Missing, Ordinary, Folder, Link, Other };

// Which file a path leads to: equal identities are the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileState {
  FileKind kind = FileKind::Missing;
  std::uint64_t length = 0;      // ordinary files only
  FileIdentity identity;         // not for Missing; on Windows volume and file index
  std::uint32_t permissions = 0; // the mode's permission bits; 0 on Windows
};

// What is at path, following links. Missing only when nothing is there (53);
// any other failure of the query raises, so it is never taken for "absent".
FileState QueryFile(const std::string& path);

// What has the name path itself: a symbolic link is FileKind::Link, whether
// or not it leads anywhere. Missing and failures as QueryFile.
FileState QueryName(const std::string& path);

// The description of a symbolic link where a file is to be written, raised
// with number 75: the tool never writes through a link nor replaces one.
inline constexpr const char* kLinkText =
    "Is a symbolic link; Tamblor never writes through a link or replaces one. Name the file "
    "itself, or remove the link";

// Raises the error for a path that exists but is not an ordinary file, 75,
// with path as source: the system's text for a folder where a file belongs
// ("Is a directory" on Linux), kLinkText for a symbolic link,
// kNotOrdinaryFileText for anything else.
[[noreturn]] void RaiseNotOrdinaryFile(FileKind kind, const std::string& path);

// A name in a folder.
struct FolderEntry {
  std::string name;
  bool isFolder = false; // a folder, or a symbolic link that leads to one
};

// The names in folder ("" or "." for the current one), but "." and "..", in
// no particular order. Raises the platform's error when the folder cannot
// be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Length in bytes of the ordinary file at path. Raises 53 (program title as
// source) when nothing is there, and RaiseNotOrdinaryFile for anything else.
std::uint64_t FileLength(const std::string& path);

// An ordinary file open for reading, opened without blocking (so a pipe or a
// device is refused, never waited on) and closed on every way out.
class InputFile {
public:
  // Opens path, following links; raises the platform's error (program
  // title as source, or path for a file held by another program), or
  // RaiseNotOrdinaryFile.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The file's length when it was opened.
  [[nodiscard]] std::uint64_t Length() const { return state_.length; }
  [[nodiscard]] const FileIdentity& Identity() const { return state_.identity; }
  [[nodiscard]] std::uint32_t Permissions() const { return state_.permissions; }

  // Reads exactly buffer.size() bytes. Raises on a read error and on an early
  // end of the file (device I/O error 57: it got shorter while being read).
  void Read(std::span<std::byte> buffer);
  // Reads exactly buffer.size() bytes from position offset, as Read does,
  // without moving the position Read goes on from.
  void ReadAt(std::uint64_t offset, std::span<std::byte> buffer);
  // Raises 57 unless the file ends here: it got longer while being read.
  void ExpectEnd();

private:
  NativeHandle handle_;
  FileState state_;
};

// Holds the folder that contains path for one run at a time: another
// process that asks for the same folder waits up to wait, then gets
// kFolderBusyText (70). Released when the object goes. On a file system
// without locks the folder is used unlocked. On Windows the lock is a mutex
// named after the folder, within the login session, which the thread that
// holds it may take again.
class FolderLock {
public:
  // The wait of a run, unless a test shortens it (SetFolderLockWait).
  static constexpr std::chrono::milliseconds kDefaultWait{10000};
  explicit FolderLock(const std::string& path);
  FolderLock(const std::string& path, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

private:
  NativeHandle handle_; // a locked folder, or on Windows a mutex named after it
};

inline constexpr const char* kFolderBusyText =
    "Another run of Tamblor is writing into this folder. Try again once it has finished.";

// A new version of the file at path: created exclusively under a fresh
// temporary name beside path, given the permission bits of the file it
// replaces, and written. It takes path's name only through a FileCommit
// (FileCommit.h), which flushes it first; until then path is untouched.
// Destroyed uncommitted, it removes its temporary file, as does a
// termination signal (see RemoveTemporaryFilesNow). Raises the platform's
// error (program title as source), and, with path as source, a write that
// would take the file past its size limit and RaiseNotOrdinaryFile when path
// is something other than an ordinary file (a folder, a device, a pipe, a
// symbolic link), which is never replaced.
class StagedFile {
public:
  // The new file, empty. A temporary file that a failure leaves, unable to
  // remove it, is listed in unremoved when given (TemporaryName::ReportTo).
  explicit StagedFile(std::string path, std::vector<std::string>* unremoved = nullptr);
  // The new file holding bytes: StagedFile(path), then Write(bytes).
  StagedFile(std::string path, std::span<const std::byte> bytes);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Appends bytes. Where the system can, the whole pages written so far start
  // on their way to the disk at once, so that the flush of a commit has
  // little left to wait for when the file was written in parts.
  void Write(std::span<const std::byte> bytes);

  // Writes bytes over the ones at offset. They must lie within what Write
  // has written (std::logic_error otherwise: a fault of the caller).
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);

  // Bytes written so far.
  [[nodiscard]] std::uint64_t Length() const { return length_; }
  // The path whose new version this is.
  [[nodiscard]] const std::string& TargetPath() const { return path_; }

private:
  friend class FileCommit;
  // Flushes the new file to the disk and closes it.
  void FinishWriting();
  // Closes the new file and removes it (TemporaryName::Discard): the run
  // failed.
  void Abandon() noexcept;

  std::string path_;
  std::unique_ptr<TemporaryName> temporary_; // the new file, until it is renamed
  // Open until the commit; closed before temporary_ removes the file.
  NativeHandle handle_;
  std::uint64_t length_ = 0;
  std::uint64_t flushStarted_ = 0; // bytes already on their way to the disk
};

// Removes every temporary file that a StagedFile holds right now. Safe to call
// from a signal handler; for the handlers of TerminationSignals.h.
void RemoveTemporaryFilesNow() noexcept;

} // namespace tamblor

#pragma once

// The file operations the tool needs, with every failure raised as an
// ErrorInfo whose number comes from one table (PlatformErrorNumber) and whose
// description is the operating system's own text. Source: the program title,
// unless a caller re-raises with a path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace tamblor {

class ErrorInfo;

namespace platform_errors {
inline constexpr std::int32_t kOutOfMemory = 7;
inline constexpr std::int32_t kFileNotFound = 53;
inline constexpr std::int32_t kDeviceIoError = 57;
inline constexpr std::int32_t kFileExists = 58;
inline constexpr std::int32_t kDiskFull = 61;
inline constexpr std::int32_t kPermissionDenied = 70;
inline constexpr std::int32_t kPathFileAccessError = 75;
inline constexpr std::int32_t kPathNotFound = 76;
} // namespace platform_errors

// The stable error number for an operating-system failure. A missing file is
// 53; anything without an entry of its own is 75. Never one of the tool's own.
std::int32_t PlatformErrorNumber(std::error_code code);

// What running out of memory is reported as: 7 "Out of memory" from the
// program title.
ErrorInfo OutOfMemoryError();

// Raises ErrorInfo(PlatformErrorNumber(code), kProgramTitle, code.message()).
[[noreturn]] void RaisePlatformError(std::error_code code);

// Length in bytes of the file at path. Raises 53 when nothing is there.
std::uint64_t FileLength(const std::string& path);

// Every byte of the file at path, read up to its end. Raises like FileLength
// for a missing file or a folder, and on a read error.
std::vector<std::byte> ReadWholeFile(const std::string& path);

// True when path names an ordinary file (following links). Never raises.
bool IsOrdinaryFile(const std::string& path);

void DeleteFile(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);

// Reads exactly buffer.size() bytes from an open file. Raises on a read error
// and on an early end of file (device I/O error 57).
class InputFile {
public:
  explicit InputFile(const std::string& path); // opens for reading; raises
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  void Read(std::span<std::byte> buffer);
  void Skip(std::uint64_t count);

private:
  int fd_;
};

// A new version of the file at path, written and flushed to the disk under
// a temporary name in the same folder, that takes path's place only on
// Commit. Until then the file at path is untouched; a StagedFile destroyed
// without Commit removes its temporary file. Raises the platform's error
// (program title as source) when the temporary file cannot be written.
class StagedFile {
public:
  StagedFile(std::string path, std::span<const std::byte> bytes);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Renames the new version over path (replacing a file there at once).
  // On failure the temporary file is removed and the error raised.
  void Commit();

private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// Replaces the file at path with bytes, all or nothing: StagedFile, then Commit.
void WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes);

} // namespace tamblor

#pragma once

// The platform's error codes that the tests hand to the file layer's fault
// hook, and the texts the file layer reports: always the platform's own,
// never written out in a test.

#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"

#include <string>

#ifdef _WIN32
#include "files/Win32Api.h"
#else
#include <cerrno>
#endif

namespace tamblor::test {

namespace os_error {
#ifdef _WIN32
inline constexpr int kNotFound = ERROR_FILE_NOT_FOUND;
inline constexpr int kFolderNotFound = ERROR_PATH_NOT_FOUND; // 76 here, 53 on POSIX
inline constexpr int kAccessDenied = ERROR_ACCESS_DENIED;
inline constexpr int kDiskFull = ERROR_DISK_FULL;
inline constexpr int kFileTooLarge = ERROR_FILE_TOO_LARGE;
inline constexpr int kDeviceError = ERROR_GEN_FAILURE;
inline constexpr int kExists = ERROR_FILE_EXISTS;
inline constexpr int kNoHardLinks = ERROR_INVALID_FUNCTION;
#else
inline constexpr int kNotFound = ENOENT;
inline constexpr int kFolderNotFound = ENOENT;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kFileTooLarge = EFBIG;
inline constexpr int kDeviceError = EIO;
inline constexpr int kExists = EEXIST;
inline constexpr int kNoHardLinks = EPERM;
#endif
} // namespace os_error

// What the file layer says for the platform's error code.
inline std::string ErrorText(int code) {
  return PlatformError(code).Description();
}

// What the file layer says of a folder where a file belongs, at path.
inline ErrorInfo FolderError(const std::string& path = kProgramTitle) {
  try {
    RaiseNotOrdinaryFile(FileKind::Folder, path);
  } catch (const ErrorInfo& error) {
    return error;
  }
  return {0, "", ""};
}

} // namespace tamblor::test

#pragma once

// Making file operations fail on purpose, and catching what they raise.

#include "errors/ErrorInfo.h"

#include <optional>

#ifdef _WIN32
#include "files/FileFaults.h"
#include "support/PlatformErrors.h"

#include <cstdint>
#else
#include <csignal>
#include <sys/resource.h>
#endif

namespace tamblor::test {

#ifdef _WIN32

// Windows has no limit on the size of a process's files: every write fails
// with ERROR_FILE_TOO_LARGE instead, through the file layer's fault hook,
// for the life of the object. The tests give limits below the size of
// the files they write.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::uint64_t /*limit*/) {
    SetFileFaultHook([](const FileEvent& event) {
      return event.call == FileCall::Write ? os_error::kFileTooLarge : 0;
    });
  }
  ~FileSizeLimit() { SetFileFaultHook({}); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

#else

// Makes writes beyond limit bytes of any file fail with EFBIG ("File too
// large", as a full disk would stop them) instead of raising SIGXFSZ, for
// the life of the object.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t limit) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  void (*previousHandler_)(int);
  rlimit saved_{};
};

#endif

// The ErrorInfo that body raises, or nothing.
template <typename Body>
std::optional<ErrorInfo> CaughtError(Body&& body) {
  try {
    body();
  } catch (const ErrorInfo& error) {
    return error;
  }
  return std::nullopt;
}

} // namespace tamblor::test

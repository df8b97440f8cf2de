#pragma once

// Making file operations fail on purpose, and catching what they raise.

#include "common/ErrorInfo.h"

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace tamblor::test {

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

/*
 * Makes the special files each platform's own way. On Windows the device is NUL, and the pipe
 * lives in the pipe file system under a random name, with kInstances server ends made up front and
 * closed in the destructor. On POSIX the device is /dev/null, and the pipe is a FIFO made with
 * mkfifo in the test's folder and removed in the destructor.
 */
#include "support/SpecialFiles.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include "files/Win32Api.h"
#else
#include <sys/stat.h>
#endif

namespace tamblor::test {

#ifdef _WIN32

const char* CharacterDevice() {
  return "NUL";
}

NamedPipe::NamedPipe(const TempFolder& /*folder*/, const std::string& name) {
  std::random_device seed;
  // Pipe names are global rather than per folder, so a random number keeps the pipes of two runs
  // apart.
  path_ = R"(\\.\pipe\tamblor-test-)" + std::to_string(seed()) + "-" + name;
  const std::wstring wide(path_.begin(), path_.end()); // ASCII only
  // Each open by a test takes one instance for good: make enough of them.
  for (int instance = 0; instance < kInstances; ++instance) {
    void* server = ::CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                      PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
      throw std::runtime_error("cannot make the pipe " + path_);
    }
    servers_.push_back(server);
  }
}

NamedPipe::~NamedPipe() {
  for (void* server : servers_) {
    ::CloseHandle(server);
  }
}

bool NamedPipe::StillThere() const {
  const std::wstring wide(path_.begin(), path_.end());
  // A zero timeout returns at once: success means a free instance exists, and a timeout means the
  // name exists but every instance is busy.
  return ::WaitNamedPipeW(wide.c_str(), 0) != FALSE || ::GetLastError() == ERROR_SEM_TIMEOUT;
}

#else

const char* CharacterDevice() {
  return "/dev/null";
}

NamedPipe::NamedPipe(const TempFolder& folder, const std::string& name) : path_(folder.File(name)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) {
    throw std::runtime_error("cannot make the pipe " + path_);
  }
}

NamedPipe::~NamedPipe() {
  std::error_code ignored;
  // Errors are ignored, so a pipe that a test has already removed does not make the destructor
  // throw.
  std::filesystem::remove(path_, ignored);
}

bool NamedPipe::StillThere() const {
  return std::filesystem::is_fifo(path_);
}

#endif

} // namespace tamblor::test

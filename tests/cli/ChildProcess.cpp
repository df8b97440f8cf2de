#include "cli/ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tamblor::test {

namespace {

[[noreturn]] void RaiseErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Both ends close on exec: a child gets only what it is handed on 0, 1 and
// 2, so no child holds another child's input open and keeps it from ending.
std::array<int, 2> MakePipe() {
  std::array<int, 2> ends{-1, -1};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
    RaiseErrno("pipe2");
  }
  return ends;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// A write to the input of a child that has ended must fail with EPIPE, not
// end the test.
void IgnoreBrokenPipes() {
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

struct ChildSetup {
  int input = -1;
  int output = -1;
  int error = -1;
  int startFailure = -1; // receives errno when exec fails
  bool limitAddressSpace = false;
  rlimit addressSpace{};
  bool limitFileSize = false;
  rlimit fileSize{};
  int ignoredSignal = 0;
  pid_t parent = 0;
};

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const ChildSetup& setup, char* const* argv) {
  // Start as from an interactive shell: nothing blocked, default actions
  // (the test ignores SIGPIPE, and a shell running it in the background
  // ignores SIGINT).
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) {
    std::signal(signal, signal == setup.ignoredSignal ? SIG_IGN : SIG_DFL);
  }
#ifdef __linux__
  // Ends with the test even if the test itself is killed (by a CTest timeout).
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != setup.parent) {
    ::_exit(127);
  }
#endif
  if (::dup2(setup.input, STDIN_FILENO) < 0 || ::dup2(setup.output, STDOUT_FILENO) < 0 ||
      ::dup2(setup.error, STDERR_FILENO) < 0 ||
      (setup.limitAddressSpace && ::setrlimit(RLIMIT_AS, &setup.addressSpace) != 0) ||
      (setup.limitFileSize && ::setrlimit(RLIMIT_FSIZE, &setup.fileSize) != 0)) {
    const int error = errno;
    (void)::write(setup.startFailure, &error, sizeof error);
    ::_exit(127);
  }
  ::execv(argv[0], argv);
  const int error = errno;
  (void)::write(setup.startFailure, &error, sizeof error);
  ::_exit(127);
}

pid_t WaitFor(pid_t pid, int& status, int flags) {
  pid_t result = -1;
  do {
    result = ::waitpid(pid, &status, flags);
  } while (result < 0 && errno == EINTR);
  return result;
}

} // namespace

int ChildResult::ExitCode() const {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildResult::TermSignal() const {
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::string ChildResult::Describe() const {
  std::string text = WIFSIGNALED(status) ? "signal " + std::to_string(TermSignal()) + " (" +
                                               ::strsignal(TermSignal()) + ")"
                                         : "exit " + std::to_string(ExitCode());
  return text + ", standard error: \"" + err + "\"";
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options) {
  IgnoreBrokenPipes();
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  // The ends the child gets, closed here once it has them.
  std::array<int, 4> childEnds{-1, -1, -1, -1};
  int startFailure = -1;
  const auto closeAll = [&] {
    for (int& fd : childEnds) {
      CloseIfOpen(fd);
    }
    CloseIfOpen(startFailure);
    CloseIfOpen(inputFd_);
    CloseIfOpen(outFd_);
    CloseIfOpen(errFd_);
  };
  ChildSetup setup;
  try {
    if (options.input == ChildInput::Pipe) {
      const auto input = MakePipe();
      childEnds[0] = input[0];
      inputFd_ = input[1];
    } else {
      childEnds[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (childEnds[0] < 0) {
        RaiseErrno("/dev/null");
      }
    }
    const auto output = MakePipe();
    outFd_ = output[0];
    childEnds[1] = output[1];
    const auto error = MakePipe();
    errFd_ = error[0];
    childEnds[2] = error[1];
    const auto failure = MakePipe();
    startFailure = failure[0];
    childEnds[3] = failure[1];
  } catch (...) {
    closeAll();
    throw;
  }
  setup.input = childEnds[0];
  setup.output = childEnds[1];
  setup.error = childEnds[2];
  setup.startFailure = childEnds[3];
  if (options.addressSpaceLimit) {
    setup.limitAddressSpace = true;
    setup.addressSpace.rlim_cur = static_cast<rlim_t>(*options.addressSpaceLimit);
    setup.addressSpace.rlim_max = static_cast<rlim_t>(*options.addressSpaceLimit);
  }
  if (options.fileSizeLimit) {
    setup.limitFileSize = true;
    setup.fileSize.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
    setup.fileSize.rlim_max = static_cast<rlim_t>(*options.fileSizeLimit);
  }
  setup.ignoredSignal = options.ignoredSignal;
  setup.parent = ::getpid();

  pid_ = ::fork();
  if (pid_ == 0) {
    ExecChild(setup, argv.data());
  }
  const int forkError = errno;
  for (int& fd : childEnds) {
    CloseIfOpen(fd);
  }
  if (pid_ < 0) {
    closeAll();
    throw std::system_error(forkError, std::generic_category(), "fork");
  }
  // The exec closes the write end: nothing to read means the program started.
  int execError = 0;
  ssize_t count = -1;
  do {
    count = ::read(startFailure, &execError, sizeof execError);
  } while (count < 0 && errno == EINTR);
  CloseIfOpen(startFailure);
  if (count == static_cast<ssize_t>(sizeof execError)) {
    int status = 0;
    WaitFor(pid_, status, 0);
    status_ = status;
    closeAll();
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(execError));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    WaitFor(pid_, status, 0);
  }
  CloseIfOpen(inputFd_);
  CloseIfOpen(outFd_);
  CloseIfOpen(errFd_);
}

void ChildProcess::WriteInput(std::string_view text) {
  while (!text.empty() && inputFd_ >= 0) {
    const ssize_t written = ::write(inputFd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EPIPE) {
        return; // the child no longer reads
      }
      RaiseErrno("write to the child");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::CloseInput() {
  CloseIfOpen(inputFd_);
}

bool ChildProcess::ReadOutput(int timeoutMs) {
  std::array<pollfd, 2> watched{};
  std::array<std::pair<int*, std::string*>, 2> streams{};
  nfds_t count = 0;
  for (auto [fd, text] : {std::pair{&outFd_, &out_}, std::pair{&errFd_, &err_}}) {
    if (*fd >= 0) {
      watched[count] = {.fd = *fd, .events = POLLIN, .revents = 0};
      streams[count] = {fd, text};
      ++count;
    }
  }
  if (count == 0) {
    return false;
  }
  if (::poll(watched.data(), count, timeoutMs) < 0) {
    if (errno == EINTR) {
      return true;
    }
    RaiseErrno("poll");
  }
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].revents == 0) {
      continue;
    }
    std::array<char, 4096> chunk{};
    const ssize_t got = ::read(watched[i].fd, chunk.data(), chunk.size());
    if (got > 0) {
      streams[i].second->append(chunk.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      CloseIfOpen(*streams[i].first); // the end, or a pipe that cannot be read
    }
  }
  return outFd_ >= 0 || errFd_ >= 0;
}

bool ChildProcess::WaitForError(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (err_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (errFd_ < 0 || left.count() <= 0) {
      return false;
    }
    ReadOutput(static_cast<int>(left.count()) + 1);
  }
  return true;
}

void ChildProcess::Signal(int signal) const {
  if (!status_) { // a reaped child's number may belong to another process by now
    ::kill(pid_, signal);
  }
}

bool ChildProcess::Running() {
  if (status_) {
    return false;
  }
  int status = 0;
  if (WaitFor(pid_, status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

ChildResult ChildProcess::Wait() {
  // The input stays open until the end: closing it could make a child
  // that a signal is about to stop see the end of its input first.
  while (ReadOutput(-1)) {
  }
  if (!status_) {
    int status = 0;
    if (WaitFor(pid_, status, 0) != pid_) {
      RaiseErrno("waitpid");
    }
    status_ = status;
  }
  CloseInput();
  return {.status = *status_, .out = out_, .err = err_};
}

} // namespace tamblor::test

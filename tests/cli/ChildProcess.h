#pragma once

// Runs a program as a child process with pipes on its standard streams, for
// the tests that drive the built tamblor-cli as a shell would: several at
// once, stopped by signals, reading from devices and pipes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tamblor::test {

// Where the child's standard input comes from. Neither is a terminal.
enum class ChildInput {
  Null, // /dev/null: nothing to read
  Pipe, // a pipe the test writes into and closes (WriteInput, CloseInput)
};

struct ChildOptions {
  ChildInput input = ChildInput::Null;
  // The child's address space limit (RLIMIT_AS) in bytes, set before it
  // starts: a program that tries to read a huge file into memory fails.
  std::optional<std::uint64_t> addressSpaceLimit;
  // The child's file size limit (RLIMIT_FSIZE, as ulimit -f sets it) in
  // bytes: a write past it raises SIGXFSZ, which ends a program that does
  // not ignore it, or fails with EFBIG.
  std::optional<std::uint64_t> fileSizeLimit;
  // Started with this signal ignored, as nohup or a script's background job
  // starts a program (0: none).
  int ignoredSignal = 0;
};

// How a child ended and everything it printed.
struct ChildResult {
  int status = 0; // as waitpid gives it
  std::string out;
  std::string err;

  // The exit code, or -1 when a signal ended the child.
  [[nodiscard]] int ExitCode() const;
  // The signal that ended the child, or 0 when it exited.
  [[nodiscard]] int TermSignal() const;
  // "exit 3" or "signal 9", then what the child wrote on standard error: for
  // failure messages.
  [[nodiscard]] std::string Describe() const;
};

class ChildProcess {
public:
  // Starts program with args (without the program's name). Raises
  // std::runtime_error when it cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ChildOptions& options = {});
  // A child still running is killed and reaped, so that no test leaves one.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] pid_t Pid() const { return pid_; }

  // With ChildInput::Pipe only. Input the child no longer reads is dropped.
  void WriteInput(std::string_view text);
  void CloseInput();

  // Reads the child's output until its standard error holds text. False
  // when the child closes standard error first or timeout passes: a hang
  // guard only, generous, never a measure of speed.
  bool WaitForError(std::string_view text, std::chrono::milliseconds timeout);
  // What the child has written on standard error so far.
  [[nodiscard]] const std::string& ErrorSoFar() const { return err_; }

  void Signal(int signal) const;
  // Whether the child has not ended yet; reaps it when it has.
  bool Running();

  // Reads the output to its end and reaps the child, then closes the input.
  // A child that reads its input to the end needs CloseInput first.
  ChildResult Wait();

private:
  // Reads what the output pipes hold, waiting up to timeout (-1: until
  // something comes). Returns false once both pipes are closed.
  bool ReadOutput(int timeoutMs);

  pid_t pid_ = -1;
  int inputFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> status_; // once reaped
};

} // namespace tamblor::test

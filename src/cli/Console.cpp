/*
 * Adapts the process to its console per platform: on Windows arguments come from the wide command
 * line and both console code pages are UTF-8 while a Utf8Console lives; on POSIX argv is taken as
 * is and SIGPIPE is ignored.
 */
#include "cli/Console.h"

#ifdef _WIN32
#include "files/Win32Api.h"
// windows.h first
#include <shellapi.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace tamblor {

#ifdef _WIN32

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // If the wide command line cannot be split, argv is returned unchanged.
  if (wide == nullptr) {
    return {argv, argv + argc};
  }
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    args.push_back(Utf8(wide[i]));
  }
  ::LocalFree(static_cast<void*>(wide));
  return args;
}

void ReportClosedPipesAsWriteErrors() {}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

Utf8Console::Utf8Console()
    : previousOutput_(::GetConsoleOutputCP()), previousInput_(::GetConsoleCP()) {
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
  if (previousOutput_ != 0) {
    ::SetConsoleOutputCP(previousOutput_);
  }
  if (previousInput_ != 0) {
    ::SetConsoleCP(previousInput_);
  }
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return {argv, argv + argc};
}

void ReportClosedPipesAsWriteErrors() {
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

Utf8Console::Utf8Console() = default;

#endif

} // namespace tamblor

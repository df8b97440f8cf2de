#pragma once

// The console that tamblor-cli runs in, the same way on every platform.

#include <string>
#include <vector>

namespace tamblor {

// The program's arguments in UTF-8. On Windows taken from the wide command
// line, so that no name is lost to the ANSI code page; elsewhere argv as is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes a write to a closed pipe fail like any other write, with the
// system's reason, rather than end the process by SIGPIPE wherever it
// happens to be: the command then ends through its own error path, which
// removes its temporary files, with exit code 1 (POSIX; Windows has no such
// signal). Call once at start-up.
void ReportClosedPipesAsWriteErrors();

// Whether standard input is a terminal that a person types into.
bool StandardInputIsTerminal();

// While it lives, the console shows text as UTF-8, which is what the program
// writes (Windows; other terminals already do). The previous code page comes
// back when it goes.
class Utf8Console {
public:
  Utf8Console();
#ifdef _WIN32
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

private:
  unsigned int previousOutput_ = 0;
  unsigned int previousInput_ = 0;
#endif
};

} // namespace tamblor

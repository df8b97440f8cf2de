// For process_tests on Windows: stands in for tamblor-cli in a command line
// that cmd.exe runs, and shows what the program would be handed.
//
// Usage: tamblor-test-print-arguments [ARGUMENT...]
// Writes each argument after the program's name to standard output, in
// UTF-8, each followed by a line feed (no CR). The command line is split as
// tamblor-cli splits it (CommandLineToArgvW on the wide command line).
// Exit 0, or 2 when the command line cannot be split or the output written.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) {
    return {};
  }
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back(); // the terminating NUL
  return utf8;
}

} // namespace

int main() {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr) {
    return 2;
  }
  std::string text;
  for (int i = 1; i < count; ++i) {
    text += Utf8(args[i]);
    text += '\n';
  }
  ::LocalFree(static_cast<HLOCAL>(args));
  DWORD written = 0;
  const BOOL wrote = ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(),
                                 static_cast<DWORD>(text.size()), &written, nullptr);
  return wrote != FALSE && written == text.size() ? 0 : 2;
}

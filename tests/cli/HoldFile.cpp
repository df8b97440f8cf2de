// For process_tests on Windows: holds a file open, as a game, a virus
// scanner or an editor does, so that a run of tamblor-cli meets it held by
// another process.
//
// Usage: tamblor-test-hold-file PATH SHARE MILLISECONDS EVENT
//   SHARE        the share mode the file is opened with (0: none)
//   MILLISECONDS how long it is held
//   EVENT        an inherited event handle, as a number: set once the file
//                is open
// Exit 0 after letting go, 1 when the file cannot be opened.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cwchar>

int main() {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr || count != 5) {
    return 2;
  }
  const auto share = static_cast<DWORD>(std::wcstoul(args[2], nullptr, 10));
  const auto milliseconds = static_cast<DWORD>(std::wcstoul(args[3], nullptr, 10));
  // NOLINTNEXTLINE(performance-no-int-to-ptr): an inherited handle's value
  auto* const ready = reinterpret_cast<HANDLE>(std::wcstoull(args[4], nullptr, 10));
  HANDLE file = ::CreateFileW(args[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ::LocalFree(static_cast<HLOCAL>(args));
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  ::SetEvent(ready);
  ::Sleep(milliseconds);
  ::CloseHandle(file);
  return 0;
}

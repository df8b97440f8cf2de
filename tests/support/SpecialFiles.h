#pragma once

// Files that are not ordinary files, made the platform's way, for the tests
// that check they are never read, waited on or written over.

#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace tamblor::test {

// A character device that anyone may open: /dev/null, or NUL on Windows.
const char* CharacterDevice();

// A named pipe that nobody writes to, so that opening it to read would wait
// for ever: a FIFO in folder on POSIX; on Windows, where folders hold no
// pipes, a pipe of the pipe file system (\\.\pipe\...). Gone with the object.
class NamedPipe {
public:
  NamedPipe(const TempFolder& folder, const std::string& name);
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  // Whether the pipe is still what Path() names.
  [[nodiscard]] bool StillThere() const;
  // Whether the pipe's name is one of folder's entries.
  static constexpr bool kListedInFolder =
#ifdef _WIN32
      false;
#else
      true;
#endif

private:
  static constexpr int kInstances = 16;
  std::string path_;
  std::vector<void*> servers_; // the Windows pipe's own ends
};

} // namespace tamblor::test

#pragma once

// What the process tests that run a program under strace share: strace
// holds or traces one file-system call while the test looks at the folder.

#include "support/TempFolder.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace tamblor::test {

inline const std::string kStrace = "/usr/bin/strace";

// strace's options that every run takes: quiet, and the leak check of
// AddressSanitizer off in the program, since it cannot work under a tracer.
inline std::vector<std::string> StraceOptions() {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string options = sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string();
  options += "detect_leaks=0";
  return {"-qq", "-E", "ASAN_OPTIONS=" + options};
}

// How many temporary files ("*.tmp-*") folder holds.
inline std::size_t TemporaryFiles(const TempFolder& folder) {
  std::size_t count = 0;
  for (const std::string& name : folder.Listing()) {
    if (name.find(".tmp-") != std::string::npos) {
      ++count;
    }
  }
  return count;
}

} // namespace tamblor::test

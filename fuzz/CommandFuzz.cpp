// One command of CommandInputs.h run on each input; which one is named by
// TAMBLOR_FUZZ_COMMAND when this is built. A finding is printed, then
// aborts, for libFuzzer to keep the input.

#include "CommandInputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

// The commands' files are flushed on every commit: in memory, where there
// is such a file system, that costs nothing.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::error_code error;
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error)) {
    ::setenv("TMPDIR", "/dev/shm", 0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tamblor::fuzz::CommandFuzzer* const fuzzer =
      tamblor::fuzz::FindCommandFuzzer(TAMBLOR_FUZZ_COMMAND);
  if (fuzzer == nullptr) {
    std::fputs("no command fuzzer named " TAMBLOR_FUZZ_COMMAND "\n", stderr);
    std::abort();
  }
  const std::string finding = fuzzer->run(std::as_bytes(std::span(data, size)));
  if (!finding.empty()) {
    std::fprintf(stderr, "fuzz_%s: %s\n", TAMBLOR_FUZZ_COMMAND, finding.c_str());
    std::abort();
  }
  return 0;
}

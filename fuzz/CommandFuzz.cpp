// One command of CommandInputs.h run on each input: the one the program is
// named after (fuzz_unpack runs "unpack"). A finding is printed, then
// aborts, for libFuzzer to keep the input.

#include "CommandInputs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace {

const tamblor::fuzz::CommandFuzzer* fuzzer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string program =
      *argc > 0 ? std::filesystem::path((*argv)[0]).filename().string() : std::string();
  const std::string_view prefix = "fuzz_";
  if (program.starts_with(prefix)) {
    fuzzer = tamblor::fuzz::FindCommandFuzzer(std::string_view(program).substr(prefix.size()));
  }
  if (fuzzer == nullptr) {
    std::fprintf(stderr, "%s: no command fuzzer of that name\n", program.c_str());
    std::abort();
  }
  // The commands flush their files on every commit: in memory, where there
  // is such a file system, that costs nothing.
  std::error_code error;
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error)) {
    ::setenv("TMPDIR", "/dev/shm", 0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string finding = fuzzer->run(std::as_bytes(std::span(data, size)));
  if (!finding.empty()) {
    std::fprintf(stderr, "fuzz_%s: %s\n", std::string(fuzzer->name).c_str(), finding.c_str());
    std::abort();
  }
  return 0;
}

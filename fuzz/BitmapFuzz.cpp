// Reads any bytes as a bitmap file through ReadBitmap, the way the tool reads
// a sheet: the outcome must be what the reader's rules make of the bytes (a
// grid of the header's size holding the stored rows, or 513 or 514 with the
// path as source), never a read outside the file.
//
// The bytes go to one in-memory file per process, rewritten for each input:
// an ordinary file to stat and open, with no disk in the way.

#include "support/BitmapOutcome.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

struct ScratchFile {
  int fd = -1;
  std::string path; // /proc/self/fd/N: opens the same file afresh
};

const ScratchFile& Scratch() {
  static const ScratchFile file = [] {
    ScratchFile made;
    made.fd = ::memfd_create("fuzz.bmp", MFD_CLOEXEC);
    if (made.fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    made.path = "/proc/self/fd/" + std::to_string(made.fd);
    return made;
  }();
  return file;
}

// Makes the scratch file hold exactly the input.
void Fill(const ScratchFile& file, const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(file.fd, static_cast<off_t>(size)) != 0) {
    std::perror("ftruncate");
    std::abort();
  }
  for (std::size_t done = 0; done < size;) {
    const ssize_t written = ::pwrite(file.fd, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) {
      std::perror("pwrite");
      std::abort();
    }
    done += static_cast<std::size_t>(written);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchFile& file = Scratch();
  Fill(file, data, size);
  const auto bytes = std::as_bytes(std::span(data, size));
  const std::string problem = tamblor::test::CheckBitmapOutcome(
      bytes, file.path, tamblor::test::ReadBitmapOutcome(file.path));
  if (!problem.empty()) {
    std::fprintf(stderr, "ReadBitmap: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

#pragma once

// Standard output as tamblor-cli writes it: through C stdio, as std::cout
// does, but keeping the system's reason when a write fails, so that a full
// disk or a closed pipe is reported rather than lost.

#include <cstdio>
#include <streambuf>
#include <string>

namespace tamblor {

// A stream buffer that hands every character to file at once (file's own
// buffer keeps them), and makes sync flush file. Writes and flushes that
// fail return failure to the stream, which then goes bad.
class StdioOutputBuffer : public std::streambuf {
public:
  explicit StdioOutputBuffer(std::FILE* file) : file_(file) {}

  // The system's text for the first write or flush that failed ("No space
  // left on device"); empty while none has.
  [[nodiscard]] const std::string& FailureReason() const { return failureReason_; }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

private:
  // Keeps errno's text as the reason, unless an earlier failure gave one.
  void NoteFailure();

  std::FILE* file_;
  std::string failureReason_;
};

} // namespace tamblor

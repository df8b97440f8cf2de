/*
 * Implements StdioOutputBuffer: each character or block goes straight to the C FILE. A failed
 * write or flush returns failure to the stream and records the reason only once.
 */
#include "cli/StdioOutput.h"

#include <cerrno>
#include <system_error>

namespace tamblor {

StdioOutputBuffer::int_type StdioOutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    // An end-of-file argument writes nothing. not_eof returns a value other than eof, so the
    // stream does not read it as a failure.
    return traits_type::not_eof(c);
  }
  // errno is cleared first, so that NoteFailure reads a value set by this call and not one left by
  // earlier code.
  errno = 0;
  if (std::fputc(c, file_) == EOF) {
    NoteFailure();
    return traits_type::eof();
  }
  return c;
}

std::streamsize StdioOutputBuffer::xsputn(const char* text, std::streamsize count) {
  errno = 0;
  const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
  if (written != static_cast<std::size_t>(count)) {
    NoteFailure();
  }
  return static_cast<std::streamsize>(written);
}

int StdioOutputBuffer::sync() {
  errno = 0;
  if (std::fflush(file_) != 0) {
    NoteFailure();
    return -1;
  }
  return 0;
}

void StdioOutputBuffer::NoteFailure() {
  if (!failureReason_.empty()) {
    return;
  }
  const int error = errno;
  // C stdio need not set errno; there is no better text then.
  failureReason_ = error != 0 ? std::generic_category().message(error) : "write error";
}

} // namespace tamblor

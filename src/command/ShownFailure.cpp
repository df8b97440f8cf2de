/*
 * Maps a caught exception to the ErrorInfo to show: ErrorInfo unchanged, std::bad_alloc as
 * out-of-memory, anything else internal with its what().
 */
#include "command/ShownFailure.h"

#include "files/FileSystem.h"

#include <new>

namespace tamblor {

ErrorInfo ShownFailure(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const ErrorInfo*>(&failure)) {
    return *error;
  }
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    return OutOfMemoryError();
  }
  return {platform_errors::kInternalError, kNoFile, failure.what()};
}

} // namespace tamblor

#pragma once

#include "cli/CliApp.h"
#include "files/ErrorInfo.h"
#include "files/FileSystem.h"

#include <new>
#include <ostream>

namespace tamblor {

// Runs body (returning an exit code); a failure is shown as the error box's
// text on err and gives exit code 1, as for convert.
template <typename Body>
int ShowingFailure(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const ErrorInfo& error) {
    err << error.MessageText() << '\n';
  } catch (const std::bad_alloc&) {
    err << OutOfMemoryError().MessageText() << '\n';
  }
  return kExitFailure;
}

} // namespace tamblor

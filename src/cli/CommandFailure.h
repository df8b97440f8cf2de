#pragma once

#include "cli/CliApp.h"
#include "command/ShownFailure.h"

#include <exception>
#include <ostream>

namespace tamblor {

// Runs body (returning an exit code); a failure is shown as the error box's
// text of ShownFailure on err and gives exit code 1, as for convert.
template <typename Body>
int ShowingFailure(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    err << ShownFailure(failure).MessageText() << '\n';
  }
  return kExitFailure;
}

} // namespace tamblor

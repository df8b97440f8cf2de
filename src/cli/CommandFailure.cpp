/*
 * Prints the hint line under a failed command's message, and prints nothing when ErrorHint offers
 * no hint.
 */
#include "cli/CommandFailure.h"

#include "command/FailureHint.h"

#include <optional>

namespace tamblor {

void ShowFailureHint(std::ostream& err, const ErrorInfo& error, const std::string& fileRead) {
  if (const std::optional<std::string> hint = ErrorHint(error, fileRead)) {
    err << "hint: " << *hint << '\n';
  }
}

} // namespace tamblor

#pragma once

#include "cli/CliApp.h"
#include "command/ShownFailure.h"
#include "errors/ErrorInfo.h"

#include <exception>
#include <ostream>
#include <string>

namespace tamblor {

// Writes "hint: " and ErrorHint(error, fileRead) as one line on err, when
// there is one.
void ShowFailureHint(std::ostream& err, const ErrorInfo& error, const std::string& fileRead = {});

// Runs body (returning an exit code); a failure is shown as the error box's
// text of ShownFailure on err, followed by its hint line when there is one,
// and gives exit code 1, as for convert.
template <typename Body>
int ShowingFailure(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    const ErrorInfo shown = ShownFailure(failure);
    err << shown.MessageText() << '\n';
    ShowFailureHint(err, shown);
  }
  return kExitFailure;
}

} // namespace tamblor

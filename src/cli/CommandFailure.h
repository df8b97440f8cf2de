#pragma once

#include "cli/CliApp.h"
#include "command/ShownFailure.h"
#include "files/ErrorInfo.h"

#include <exception>
#include <optional>
#include <ostream>
#include <string>

namespace tamblor {

// The likely cause of error, when it refuses a picture file (513, 514, 516,
// 517 or 519 with the file's path as source) and the file's header tells:
// DiagnoseBitmapFile of that file, as a units sheet for 517 and as a unit
// picture for 519; for 516 the sizes of the mask and of its picture. nullopt
// for every other error and when nothing is found. Raises nothing.
std::optional<std::string> FailureHint(const ErrorInfo& error) noexcept;

// For a file that the command was given and did not find (the conversion
// reports a missing sheet as 53 or 76 from the program's title, without its
// path): that there is no file at path (quoted, so that spaces show), and a
// file of its folder named in another letter case when there is one. nullopt when path names
// something after all. Raises nothing.
std::optional<std::string> MissingFileHint(const std::string& path) noexcept;

// Writes "hint: " and FailureHint(error) as one line on err, when there is one.
void ShowFailureHint(std::ostream& err, const ErrorInfo& error);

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

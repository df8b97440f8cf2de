#pragma once

// How every front end turns a failure it caught into the error to show.

#include "errors/ErrorInfo.h"

#include <exception>

namespace tamblor {

// The error for failure, caught where a command ends: an ErrorInfo as it
// is, std::bad_alloc as OutOfMemoryError (7), any other exception as 51
// (internal error) from the program title with its what() as description.
ErrorInfo ShownFailure(const std::exception& failure);

} // namespace tamblor

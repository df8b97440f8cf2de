#pragma once

namespace tamblor {

// On SIGINT, SIGTERM or SIGHUP, removes the temporary files of unfinished
// writes and ends the process at once with status 128 + the signal's number
// (130, 143, 129). Nothing else is left half done: the target of a write
// changes only by a rename. A signal that the process was started with
// ignored (nohup) stays ignored. Call once at start-up.
void ExitCleanlyOnTerminationSignals();

} // namespace tamblor

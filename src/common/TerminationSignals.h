#pragma once

namespace tamblor {

// When the process is asked to stop, removes the temporary files of
// unfinished writes and ends the process at once. Nothing else is left half
// done: the target of a write changes only by a rename. Call once at
// start-up.
//
// On POSIX: SIGINT, SIGTERM or SIGHUP, with status 128 + the signal's number
// (130, 143, 129); a signal that the process was started with ignored
// (nohup) stays ignored. On Windows: Ctrl+C, Ctrl+Break and the closing of
// the console, with STATUS_CONTROL_C_EXIT as Windows' own programs end.
void ExitCleanlyOnTerminationSignals();

} // namespace tamblor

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

// While an object of this class lives, a termination signal waits: it takes
// effect (temporary files removed, the process ended) when the last one
// goes. The file layer holds one from just before it makes a temporary file
// until the file is listed for removal, and over the renames of a commit, so
// that a stop never finds a file it does not know of, nor some of a run's
// files in place and others not. Objects nest; each lives on one thread.
class TerminationSignalsDeferred {
public:
  TerminationSignalsDeferred() noexcept;
  ~TerminationSignalsDeferred();
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

private:
#ifndef _WIN32
  unsigned long long previousMask_[16]{}; // sigset_t, without <signal.h> here
#endif
};

} // namespace tamblor

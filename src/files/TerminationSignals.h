#pragma once

namespace tamblor {

// When the process is asked to stop, removes the temporary files of
// unfinished writes and ends the process, once no thread holds a
// TerminationSignalsDeferred. Nothing else is left half done: the target of
// a write changes only by a rename. Call once, first thing in main, before
// any other thread starts.
//
// On POSIX: SIGINT, SIGTERM, SIGHUP or SIGQUIT, with status 128 + the
// signal's number (130, 143, 129, 131). They are blocked in every thread
// and taken by a thread of their own; a signal that the process was started
// with ignored (nohup) stays ignored. SIGXFSZ is ignored: a write past the
// file size limit fails as a full disk does. On Windows: Ctrl+C, Ctrl+Break
// and the closing of the console, with STATUS_CONTROL_C_EXIT as Windows' own
// programs end.
void ExitCleanlyOnTerminationSignals();

// While an object of this class lives on any thread, a termination signal
// waits: it takes effect (temporary files removed, the process ended) when
// the last one goes. The file layer holds one from just before it makes a
// temporary file until the file is listed for removal, and over the renames
// of a commit, so that a stop never finds a file it does not know of, nor
// some of a run's files in place and others not. Objects nest; each lives on
// one thread, and a thread that makes one while another thread holds one
// waits for it to go.
class TerminationSignalsDeferred {
public:
  TerminationSignalsDeferred() noexcept;
  ~TerminationSignalsDeferred();
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;
};

} // namespace tamblor

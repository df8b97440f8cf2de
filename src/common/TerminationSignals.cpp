/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that removes the temporary files and ends
 * the process at once, with status 128 plus the signal's number.
 */
#include "common/TerminationSignals.h"

#include "common/FileSystem.h"

#include <csignal>
#include <unistd.h>

namespace tamblor {

namespace {

extern "C" void OnTerminationSignal(int signal) {
  // The handler ends with _exit, which skips atexit handlers and stdio flushing; for example
  // SIGTERM (15) gives status 143.
  RemoveTemporaryFilesNow();
  ::_exit(128 + signal);
}

} // namespace

void ExitCleanlyOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&action.sa_mask, signal); // one handler at a time
  }
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
}

} // namespace tamblor

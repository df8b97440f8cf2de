#include "common/TerminationSignals.h"

#include "common/FileSystem.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace tamblor {

namespace {

extern "C" void OnTerminationSignal(int signal) {
  RemoveTemporaryFilesNow();
  ::_exit(128 + signal);
}

constexpr std::array kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void ExitCleanlyOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kTerminationSignals) {
    sigaddset(&action.sa_mask, signal); // one handler at a time
  }
  for (const int signal : kTerminationSignals) {
    struct sigaction inherited {};
    // A signal ignored at start (nohup, a script's background job) stays so.
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
}

} // namespace tamblor

#include "files/TerminationSignals.h"

#include "files/FileSystem.h"

#include <array>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace tamblor {

namespace {

extern "C" void OnTerminationSignal(int signal) {
  RemoveTemporaryFilesNow();
  ::_exit(128 + signal);
}

constexpr std::array kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};

static_assert(sizeof(sigset_t) <= sizeof(unsigned long long[16]), "sigset_t fits the saved mask");

} // namespace

TerminationSignalsDeferred::TerminationSignalsDeferred() noexcept {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : kTerminationSignals) {
    sigaddset(&blocked, signal);
  }
  sigset_t previous;
  sigemptyset(&previous);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  std::memcpy(previousMask_, &previous, sizeof previous);
}

TerminationSignalsDeferred::~TerminationSignalsDeferred() {
  sigset_t previous;
  std::memcpy(&previous, previousMask_, sizeof previous);
  // A signal that came meanwhile is delivered here.
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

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

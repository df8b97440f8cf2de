#include "files/TerminationSignals.h"

#include "files/FileSystem.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace tamblor {

namespace {

constexpr std::array kTerminationSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A thread that only waits for a signal and removes files needs little of
// the stack; the default (8 MiB) would count against a capped address space.
constexpr std::size_t kStopperStack = std::size_t{64} << 10U;

// Held by every TerminationSignalsDeferred (recursive: they nest on one
// thread); the stopping thread takes it too, and so waits for the last of
// them to go, and keeps any thread from starting another.
std::recursive_mutex& DeferralLock() {
  static auto* lock = new std::recursive_mutex(); // never freed: held while the process ends
  return *lock;
}

// How many TerminationSignalsDeferred this thread holds.
thread_local int deferralDepth = 0;

// The signal being handled, 0 before one comes. Set before the stopping
// thread waits for the lock: the thread that ends the last deferral then
// ends the process itself, before it can go on with anything else.
std::atomic<int> stopSignal{0};

[[noreturn]] void StopNow(int signal) {
  RemoveTemporaryFilesNow();
  ::_exit(128 + signal);
}

extern "C" void* WaitForTerminationSignal(void* waitedFor) {
  const auto* signals = static_cast<const sigset_t*>(waitedFor);
  int signal = SIGTERM; // sigwait fails only for a set it cannot take, never this one
  ::sigwait(signals, &signal);
  stopSignal.store(signal);
  DeferralLock().lock(); // never unlocked: the process ends holding it
  StopNow(signal);
}

// Without the thread that waits (it could not be started), the signals stop
// the process at once on whichever thread they reach, deferral or not.
extern "C" void OnTerminationSignal(int signal) {
  StopNow(signal);
}

bool StartStopper(sigset_t* waitedFor) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) {
    return false;
  }
  ::pthread_attr_setstacksize(&attributes, kStopperStack); // the default when refused
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t stopper{};
  const bool started =
      ::pthread_create(&stopper, &attributes, WaitForTerminationSignal, waitedFor) == 0;
  ::pthread_attr_destroy(&attributes);
  return started;
}

} // namespace

TerminationSignalsDeferred::TerminationSignalsDeferred() noexcept {
  DeferralLock().lock();
  ++deferralDepth;
}

TerminationSignalsDeferred::~TerminationSignalsDeferred() {
  if (--deferralDepth == 0) {
    if (const int signal = stopSignal.load(); signal != 0) {
      StopNow(signal); // the signal came meanwhile
    }
  }
  DeferralLock().unlock();
}

void ExitCleanlyOnTerminationSignals() {
  // A write past the file size limit (ulimit -f) then fails with EFBIG and
  // is reported, its temporary file removed, instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);

  static sigset_t waitedFor; // read by the stopping thread for the process's life
  sigemptyset(&waitedFor);
  bool anyWaitedFor = false;
  for (const int signal : kTerminationSignals) {
    struct sigaction inherited {};
    // A signal ignored at start (nohup, a script's background job) stays so.
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
      continue;
    }
    sigaddset(&waitedFor, signal);
    anyWaitedFor = true;
  }
  if (!anyWaitedFor) {
    return;
  }
  // Blocked here, before any other thread starts, so in every thread the
  // process will have: only the stopping thread takes them.
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &waitedFor, &previous);
  if (StartStopper(&waitedFor)) {
    return;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  action.sa_mask = waitedFor; // one handler at a time
  for (const int signal : kTerminationSignals) {
    if (sigismember(&waitedFor, signal) == 1) {
      ::sigaction(signal, &action, nullptr);
    }
  }
}

} // namespace tamblor

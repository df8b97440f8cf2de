#pragma once

// Runs a window's command on a thread of its own, so that the window's
// thread goes on handling events (repainting, moving) while the command
// reads, waits for another run's folder lock and writes. Every call the
// command makes on its CommandDialogs is relayed: the command's thread waits
// while the window's thread makes the same call on the window's own dialogs.
// Boxes are therefore shown, and controls locked, on the window's thread
// only, in the order the command asks for them.

#include "command/CommandDialogs.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tamblor {

class CommandThread {
public:
  using Command = std::function<CommandOutcome(CommandDialogs&)>;

  // wake is called on the command's thread each time the window's thread
  // has something to do: a relayed call waits, or the command has ended.
  // The window answers by calling ServePending on its own thread, e.g. from
  // a message it posts itself; wake must be safe to call from any thread.
  explicit CommandThread(std::function<void()> wake);
  // Waits for a running command as WaitServing does.
  ~CommandThread();
  CommandThread(const CommandThread&) = delete;
  CommandThread& operator=(const CommandThread&) = delete;

  // Starts command on a new thread, its dialogs relayed to windowDialogs,
  // which must live until the command has ended. Returns false, and starts
  // nothing, while a command runs. The new thread inherits the signal mask
  // of the thread that calls Start (see ExitCleanlyOnTerminationSignals).
  // When the system gives no thread, the command runs here and now, on
  // windowDialogs itself, and its outcome is reported as any other's.
  bool Start(CommandDialogs& windowDialogs, const Command& command);

  // From Start until ServePending or WaitServing has reported the outcome.
  [[nodiscard]] bool Running() const { return running_; }

  // On the window's thread: makes the relayed call that waits, if any.
  // Returns the outcome once the command has ended, and only once; nothing
  // while it runs or when none runs. Raises what the command raised.
  std::optional<CommandOutcome> ServePending();

  // On the window's thread: makes the relayed calls until the command has
  // ended, and returns its outcome (nothing when none runs). For a window
  // that closes or goes away; never from inside a relayed call, which the
  // command waits for.
  std::optional<CommandOutcome> WaitServing();

private:
  class Relay;
  struct PendingCall;

  // On the command's thread: hands call to the window's thread and waits
  // until it has been made. Raises what call raised.
  void RelayCall(const std::function<void()>& call);
  // Runs command with dialogs and keeps its outcome, or what it raised, for
  // the window's thread; then wakes it.
  void RunToTheEnd(CommandDialogs& dialogs, const Command& command);

  std::function<void()> wake_;
  bool running_ = false; // the window's thread's own
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  PendingCall* pending_ = nullptr; // one at a time: the command waits for each
  bool ended_ = false;
  CommandOutcome outcome_ = CommandOutcome::Failed;
  std::exception_ptr failure_; // what the command raised, if anything
};

} // namespace tamblor

#include "background/CommandThread.h"

#include <system_error>
#include <utility>

namespace tamblor {

struct CommandThread::PendingCall {
  const std::function<void()>& call;
  bool made = false;
  std::exception_ptr failure;
};

// The command's side of its dialogs: each call is made by the window's
// thread on the window's dialogs, and its answer brought back.
class CommandThread::Relay : public CommandDialogs {
public:
  Relay(CommandThread& thread, CommandDialogs& window) : thread_(thread), window_(window) {}

  BackupAnswer AskBackup(const std::string& text) override {
    BackupAnswer answer = BackupAnswer::Cancel;
    thread_.RelayCall([&] { answer = window_.AskBackup(text); });
    return answer;
  }
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    thread_.RelayCall([&] { window_.ShowMessage(icon, text); });
  }
  void ShowError(const ErrorInfo& error) override {
    thread_.RelayCall([&] { window_.ShowError(error); });
  }
  void SetControlsEnabled(bool enabled) override {
    thread_.RelayCall([&] { window_.SetControlsEnabled(enabled); });
  }

private:
  CommandThread& thread_;
  CommandDialogs& window_;
};

CommandThread::CommandThread(std::function<void()> wake) : wake_(std::move(wake)) {}

CommandThread::~CommandThread() {
  try {
    WaitServing();
  } catch (...) { // NOLINT(bugprone-empty-catch): the window that would show it is going
  }
}

bool CommandThread::Start(CommandDialogs& windowDialogs, const Command& command) {
  if (running_) {
    return false;
  }
  running_ = true;
  ended_ = false;
  failure_ = nullptr;
  try {
    thread_ = std::thread(
        [this, &windowDialogs](const Command& ownCopy) {
          Relay relay(*this, windowDialogs);
          RunToTheEnd(relay, ownCopy);
        },
        command);
  } catch (const std::system_error&) {
    // No thread to be had (a capped address space): the window waits for
    // the command, as if it had no thread of its own.
    RunToTheEnd(windowDialogs, command);
  }
  return true;
}

void CommandThread::RunToTheEnd(CommandDialogs& dialogs, const Command& command) {
  CommandOutcome outcome = CommandOutcome::Failed;
  std::exception_ptr failure;
  try {
    outcome = command(dialogs);
  } catch (...) {
    failure = std::current_exception(); // raised again on the window's thread
  }
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    outcome_ = outcome;
    failure_ = failure;
  }
  changed_.notify_all();
  wake_();
}

void CommandThread::RelayCall(const std::function<void()>& call) {
  PendingCall pending{call, false, nullptr};
  {
    const std::lock_guard lock(mutex_);
    pending_ = &pending;
  }
  changed_.notify_all();
  wake_();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending.made; });
  if (pending.failure) {
    std::rethrow_exception(pending.failure);
  }
}

std::optional<CommandOutcome> CommandThread::ServePending() {
  PendingCall* pending = nullptr;
  {
    const std::lock_guard lock(mutex_);
    pending = std::exchange(pending_, nullptr);
  }
  if (pending != nullptr) {
    std::exception_ptr failure;
    try {
      pending->call();
    } catch (...) {
      failure = std::current_exception(); // the command's to handle
    }
    {
      const std::lock_guard lock(mutex_);
      pending->failure = failure;
      pending->made = true; // from here on the command's thread may end the call
    }
    changed_.notify_all();
  }

  std::exception_ptr failure;
  {
    const std::lock_guard lock(mutex_);
    if (!ended_ || !running_) {
      return std::nullopt;
    }
    failure = std::exchange(failure_, nullptr);
  }
  if (thread_.joinable()) {
    thread_.join();
  }
  running_ = false;
  if (failure) {
    std::rethrow_exception(failure);
  }
  return outcome_;
}

std::optional<CommandOutcome> CommandThread::WaitServing() {
  while (Running()) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return pending_ != nullptr || ended_; });
    }
    if (std::optional<CommandOutcome> outcome = ServePending()) {
      return outcome;
    }
  }
  return std::nullopt;
}

} // namespace tamblor

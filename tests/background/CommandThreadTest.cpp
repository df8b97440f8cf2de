// A command on a thread of its own: its boxes and locking made on the
// window's thread in its order, the window's thread free meanwhile, one
// command at a time, and nothing left running when the window goes.

#include "background/CommandThread.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

namespace tamblor {
namespace {

using test::RecordingDialogs;

// What the window's thread is told through wake: how often it was woken.
class WakeCounter {
public:
  void Wake() {
    {
      const std::lock_guard lock(mutex_);
      ++wakes_;
    }
    woken_.notify_all();
  }
  // Waits for a wake after the first `seen`, and returns the count.
  int WaitBeyond(int seen) {
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [&] { return wakes_ > seen; });
    return wakes_;
  }

private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

// As a window's event loop does: serves each wake until the outcome comes.
CommandOutcome ServeWakesUntilTheEnd(CommandThread& thread, WakeCounter& wakes) {
  int seen = 0;
  for (;;) {
    seen = wakes.WaitBeyond(seen);
    if (const std::optional<CommandOutcome> outcome = thread.ServePending()) {
      return *outcome;
    }
  }
}

TEST(CommandThreadTest, CallsAreMadeOnTheServingThreadInTheCommandsOrderWithTheirAnswers) {
  WakeCounter wakes;
  CommandThread thread([&] { wakes.Wake(); });
  RecordingDialogs window;
  window.answers = {BackupAnswer::No};
  std::thread::id commandThread;
  BackupAnswer answerSeen = BackupAnswer::Cancel;
  ASSERT_TRUE(thread.Start(window, [&](CommandDialogs& dialogs) {
    commandThread = std::this_thread::get_id();
    dialogs.SetControlsEnabled(false);
    answerSeen = dialogs.AskBackup("Static.spr.bak already exists.");
    dialogs.SetControlsEnabled(true);
    dialogs.ShowError(ErrorInfo(518, "units.txt", "not a bitmap"));
    return CommandOutcome::Aborted;
  }));
  EXPECT_TRUE(thread.Running());

  EXPECT_EQ(ServeWakesUntilTheEnd(thread, wakes), CommandOutcome::Aborted);
  EXPECT_FALSE(thread.Running());
  EXPECT_EQ(answerSeen, BackupAnswer::No);
  // ShowError keeps its default: ShowMessage with the error's text, relayed too.
  EXPECT_EQ(window.events,
            (std::vector<std::string>{
                "disabled", "question: Static.spr.bak already exists.", "enabled",
                "warning: " + ErrorInfo(518, "units.txt", "not a bitmap").MessageText()}));
  EXPECT_EQ(window.threads, std::vector<std::thread::id>(4, std::this_thread::get_id()));
  EXPECT_NE(commandThread, std::this_thread::get_id());
  EXPECT_NE(commandThread, std::thread::id());
}

TEST(CommandThreadTest, TheWindowsThreadIsFreeWhileTheCommandWaits) {
  CommandThread thread([] {});
  RecordingDialogs window;
  std::promise<void> released;
  std::shared_future<void> release = released.get_future().share();
  ASSERT_TRUE(thread.Start(window, [release](CommandDialogs&) {
    release.wait(); // as for another run's folder lock
    return CommandOutcome::Succeeded;
  }));
  // Start returned while the command waits; serving finds nothing to do yet.
  EXPECT_EQ(thread.ServePending(), std::nullopt);
  EXPECT_TRUE(thread.Running());
  released.set_value();
  EXPECT_EQ(thread.WaitServing(), CommandOutcome::Succeeded);
  EXPECT_FALSE(thread.Running());
  // The outcome is told once.
  EXPECT_EQ(thread.ServePending(), std::nullopt);
  EXPECT_EQ(thread.WaitServing(), std::nullopt);
}

TEST(CommandThreadTest, ASecondStartWhileOneRunsStartsNothing) {
  CommandThread thread([] {});
  RecordingDialogs window;
  std::promise<void> released;
  std::atomic<int> runs{0};
  std::shared_future<void> release = released.get_future().share();
  const auto command = [&, release](CommandDialogs&) {
    ++runs;
    release.wait();
    return CommandOutcome::Succeeded;
  };
  ASSERT_TRUE(thread.Start(window, command));
  EXPECT_FALSE(thread.Start(window, command));
  released.set_value();
  EXPECT_EQ(thread.WaitServing(), CommandOutcome::Succeeded);
  EXPECT_EQ(runs, 1);

  // Once the outcome is told, the next one starts.
  ASSERT_TRUE(thread.Start(window, command));
  EXPECT_EQ(thread.WaitServing(), CommandOutcome::Succeeded);
  EXPECT_EQ(runs, 2);
}

TEST(CommandThreadTest, FailuresCrossBetweenTheThreads) {
  // A box that fails fails the command's call; a command that raises raises
  // on the window's thread.
  class FailingDialogs : public RecordingDialogs {
  public:
    BackupAnswer AskBackup(const std::string& /*text*/) override {
      throw std::runtime_error("no box");
    }
  } window;
  CommandThread thread([] {});
  std::string seenByCommand;
  ASSERT_TRUE(thread.Start(window, [&](CommandDialogs& dialogs) -> CommandOutcome {
    try {
      dialogs.AskBackup("question");
    } catch (const std::runtime_error& failure) {
      seenByCommand = failure.what();
    }
    throw std::logic_error("command failed");
  }));
  EXPECT_THROW(
      {
        try {
          thread.WaitServing();
        } catch (const std::logic_error& failure) {
          EXPECT_STREQ(failure.what(), "command failed");
          throw;
        }
      },
      std::logic_error);
  EXPECT_EQ(seenByCommand, "no box");
  EXPECT_FALSE(thread.Running());
}

TEST(CommandThreadTest, GoingAwayWaitsForTheCommandAndServesItsCalls) {
  RecordingDialogs window;
  window.answers = {BackupAnswer::Yes};
  std::atomic<bool> finished{false};
  BackupAnswer answerSeen = BackupAnswer::Cancel;
  {
    CommandThread thread([] {});
    ASSERT_TRUE(thread.Start(window, [&](CommandDialogs& dialogs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50)); // still running below
      answerSeen = dialogs.AskBackup("question");
      finished = true;
      return CommandOutcome::Succeeded;
    }));
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(answerSeen, BackupAnswer::Yes);
  EXPECT_EQ(window.threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

#ifndef _WIN32
// Termination signals are blocked before any thread starts and taken by a
// thread of their own; a command's thread must keep them blocked.
TEST(CommandThreadTest, TheCommandsThreadKeepsTheSignalsBlockedWhereItStarts) {
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  sigset_t previous;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
  CommandThread thread([] {});
  RecordingDialogs window;
  bool blockedInCommand = false;
  ASSERT_TRUE(thread.Start(window, [&](CommandDialogs&) {
    sigset_t current;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &current);
    blockedInCommand = sigismember(&current, SIGUSR2) == 1;
    return CommandOutcome::Succeeded;
  }));
  thread.WaitServing();
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_TRUE(blockedInCommand);
}
#endif

} // namespace
} // namespace tamblor

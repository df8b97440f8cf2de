#pragma once

#include "command/CommandDialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tamblor::test {

// Answers the convert command's boxes from a script and records, in
// order, every box and every change of the controls' state, with the
// thread each came on.
class RecordingDialogs : public CommandDialogs {
public:
  BackupAnswer AskBackup(const std::string& text) override {
    Record("question: " + text);
    if (onQuestion) {
      onQuestion();
    }
    const BackupAnswer answer = answers.empty() ? BackupAnswer::Cancel : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    return answer;
  }
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    Record((icon == MessageIcon::Warning ? "warning: " : "information: ") + text);
  }
  void SetControlsEnabled(bool enabled) override { Record(enabled ? "enabled" : "disabled"); }

  std::deque<BackupAnswer> answers;
  std::function<void()> onQuestion; // runs while the question is open
  std::vector<std::string> events;
  std::vector<std::thread::id> threads; // events[i] came on threads[i]

private:
  void Record(std::string event) {
    events.push_back(std::move(event));
    threads.push_back(std::this_thread::get_id());
  }
};

} // namespace tamblor::test

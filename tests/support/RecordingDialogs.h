#pragma once

#include "command/CommandDialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tamblor::test {

// Answers the convert command's boxes from a script and records, in
// order, every box and every change of the controls' state.
class RecordingDialogs : public CommandDialogs {
public:
  BackupAnswer AskBackup(const std::string& text) override {
    events.push_back("question: " + text);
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
    events.push_back((icon == MessageIcon::Warning ? "warning: " : "information: ") + text);
  }
  void SetControlsEnabled(bool enabled) override {
    events.emplace_back(enabled ? "enabled" : "disabled");
  }

  std::deque<BackupAnswer> answers;
  std::function<void()> onQuestion; // runs while the question is open
  std::vector<std::string> events;
};

} // namespace tamblor::test

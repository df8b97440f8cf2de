#pragma once

// What every command asks or shows through its front end, and how a
// command's run ends: the window, the command line and the page each
// implement CommandDialogs their own way.

#include "errors/ErrorInfo.h"

#include <functional>
#include <string>

namespace tamblor {

enum class BackupAnswer { Yes, No, Cancel };
enum class MessageIcon { Information, Warning };

// The command's message boxes, all modal and titled with the program title.
class CommandDialogs {
public:
  virtual ~CommandDialogs() = default;

  // The backup question: Yes replaces the old backup, No keeps it (and the
  // current "Static.spr" is overwritten), Cancel stops the command.
  virtual BackupAnswer AskBackup(const std::string& text) = 0;
  // The aborted and success boxes (Information) and the error box (Warning).
  virtual void ShowMessage(MessageIcon icon, const std::string& text) = 0;
  // The error box of a command that failed: by default ShowMessage with
  // Warning and error's MessageText. A front end that says more about some
  // errors (the command line's hint) overrides it.
  virtual void ShowError(const ErrorInfo& error) {
    ShowMessage(MessageIcon::Warning, error.MessageText());
  }

  // Called with false before the command starts and with true on every way
  // out, before an error box. A window locks its controls here.
  virtual void SetControlsEnabled(bool /*enabled*/) {}
};

enum class CommandOutcome { Succeeded, Aborted, Failed };

// The box after Cancel to the backup question.
inline constexpr const char* kAbortedText = "Sprite file creation aborted!";

// Runs body, the work of one command, with the controls disabled, and
// returns its outcome. Whatever body raises is shown in the error box
// (ShownFailure) after the controls are enabled again, and gives Failed:
// nothing escapes.
CommandOutcome RunShowingErrors(CommandDialogs& dialogs,
                                const std::function<CommandOutcome()>& body);

} // namespace tamblor

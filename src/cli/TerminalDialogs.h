#pragma once

#include "command/CommandDialogs.h"

#include <iosfwd>
#include <string>
#include <utility>

namespace CLI {
class App;
}

namespace tamblor {

// How the command line answers the backup question.
enum class BackupMode { Ask, Replace, Keep, Cancel, CancelWithoutTerminal };

// Adds the --backup option of a command that writes fileName (and may move
// it to fileName.bak) to command, storing the word given in choice.
void AddBackupOption(CLI::App& command, std::string& choice, const std::string& fileName);

// The mode for the --backup word in choice (empty when none was given): ask
// when input is a terminal, cancel with a hint otherwise.
BackupMode ChooseBackupMode(const std::string& choice, bool inputIsTerminal);

// The exit code for a command's outcome: 0 success, 1 failure, 3 cancelled.
int ExitCodeFor(CommandOutcome outcome);

// The convert command's messages on a terminal: information on out,
// warnings on err; the backup question answered by mode, or asked on err and
// read from in (y, n or c, one short line) in Ask mode. An error about a
// picture file is followed by its hint line (ShowFailureHint).
class TerminalDialogs : public CommandDialogs {
public:
  TerminalDialogs(BackupMode mode, std::istream& in, std::ostream& out, std::ostream& err)
      : mode_(mode), in_(in), out_(out), err_(err) {}

  BackupAnswer AskBackup(const std::string& text) override;
  void ShowMessage(MessageIcon icon, const std::string& text) override;
  // The error box's text on err, then its hint line when there is one.
  void ShowError(const ErrorInfo& error) override;

  // The file the command reads first (convert's sheet): an error that the
  // command reports as file or folder not found from the program's title,
  // without a path, gets MissingFileHint of it (ErrorHint).
  void SetFileRead(std::string path) { fileRead_ = std::move(path); }

private:
  BackupMode mode_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::string fileRead_;
};

} // namespace tamblor

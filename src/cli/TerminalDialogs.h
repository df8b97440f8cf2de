#pragma once

#include "command/GenerationCommand.h"

#include <iosfwd>

namespace tamblor {

// How the command line answers the backup question.
enum class BackupMode { Ask, Replace, Keep, Cancel, CancelWithoutTerminal };

// The generation command's messages on a terminal: information on out,
// warnings on err; the backup question answered by mode, or asked on err and
// read from in (y, n or c, one short line) in Ask mode.
class TerminalDialogs : public GenerationDialogs {
public:
  TerminalDialogs(BackupMode mode, std::istream& in, std::ostream& out, std::ostream& err)
      : mode_(mode), in_(in), out_(out), err_(err) {}

  BackupAnswer AskBackup(const std::string& text) override;
  void ShowMessage(MessageIcon icon, const std::string& text) override;

private:
  BackupMode mode_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};

} // namespace tamblor

/*
 * Gives the command line its side of the command dialogs. TerminalDialogs answers the backup
 * question from a fixed mode or by asking on the error stream and reading a short line, and it
 * sends messages and errors to the output and error streams. AddBackupOption and ChooseBackupMode
 * turn the --backup word into that mode. ExitCodeFor turns a command's outcome into the process's
 * exit code.
 */
#include "cli/TerminalDialogs.h"

#include "cli/CliApp.h"
#include "cli/CommandFailure.h"
#include "command/BackupPolicy.h"
#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace tamblor {

namespace {

std::string Lowered(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// One line of at most kLongestAnswer characters. A longer line is read to
// its end without being kept and gives an empty answer (asked again), so an
// endless line costs no memory. Nothing at the end of the input.
std::optional<std::string> ReadShortLine(std::istream& in) {
  constexpr std::streamsize kLongestAnswer = 16;
  std::array<char, kLongestAnswer + 1> line{};
  // getline stores at most kLongestAnswer characters plus the terminator. A longer line sets
  // failbit and leaves its rest unread.
  in.getline(line.data(), line.size());
  // Reading nothing before end of input means the input is closed. A last line without a newline
  // sets eof but has a nonzero gcount, so it is still returned.
  if (in.bad() || (in.eof() && in.gcount() == 0)) {
    return std::nullopt;
  }
  if (in.fail()) { // the line was longer: skip its rest
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return std::string();
  }
  return std::string(line.data());
}

} // namespace

void AddBackupOption(CLI::App& command, std::string& choice, const std::string& fileName) {
  // IsMember makes the parser reject any other word. So ChooseBackupMode's at() only ever sees the
  // four listed words or an empty choice.
  command
      .add_option("--backup", choice,
                  "Answer when " + fileName + " and " + BackupPathFor(fileName) +
                      " both exist: ask (default on a terminal), replace, keep or cancel")
      ->check(CLI::IsMember({"ask", "replace", "keep", "cancel"}));
}

BackupMode ChooseBackupMode(const std::string& choice, bool inputIsTerminal) {
  static const std::map<std::string, BackupMode> kModes = {{"ask", BackupMode::Ask},
                                                           {"replace", BackupMode::Replace},
                                                           {"keep", BackupMode::Keep},
                                                           {"cancel", BackupMode::Cancel}};
  // With no --backup, a terminal is asked. Otherwise the run cancels, and AskBackup prints how to
  // answer instead of waiting on input that no one types.
  if (choice.empty()) {
    return inputIsTerminal ? BackupMode::Ask : BackupMode::CancelWithoutTerminal;
  }
  return kModes.at(choice);
}

int ExitCodeFor(CommandOutcome outcome) {
  switch (outcome) {
  case CommandOutcome::Succeeded:
    return kExitSuccess;
  case CommandOutcome::Aborted:
    return kExitCancelled;
  case CommandOutcome::Failed:
    // Failed, and any value outside the listed ones, fall through to the failure code.
    break;
  }
  return kExitFailure;
}

BackupAnswer TerminalDialogs::AskBackup(const std::string& text) {
  switch (mode_) {
  case BackupMode::Replace:
    return BackupAnswer::Yes;
  case BackupMode::Keep:
    return BackupAnswer::No;
  case BackupMode::Cancel:
    return BackupAnswer::Cancel;
  case BackupMode::CancelWithoutTerminal:
    err_ << text << "\nThere is no terminal to ask; pass --backup replace, --backup keep "
         << "or --backup cancel to answer.\n";
    return BackupAnswer::Cancel;
  case BackupMode::Ask:
    break;
  }
  // Asks until an accepted answer arrives. An empty line, an over-long line or any other word asks
  // again, in any letter case, and closed input cancels.
  while (true) {
    err_ << text << " [y]es, [n]o, [c]ancel: " << std::flush;
    const std::optional<std::string> answer = ReadShortLine(in_);
    if (!answer) {
      // Ends the prompt line, which was left open because no answer was typed on it.
      err_ << '\n';
      return BackupAnswer::Cancel;
    }
    const std::string lowered = Lowered(*answer);
    if (lowered == "y" || lowered == "yes") {
      return BackupAnswer::Yes;
    }
    if (lowered == "n" || lowered == "no") {
      return BackupAnswer::No;
    }
    if (lowered == "c" || lowered == "cancel") {
      return BackupAnswer::Cancel;
    }
  }
}

void TerminalDialogs::ShowMessage(MessageIcon icon, const std::string& text) {
  // Only warnings go to err; information and every other icon go to out.
  if (icon != MessageIcon::Warning) {
    out_ << text << '\n';
    return;
  }
  err_ << text << '\n';
}

void TerminalDialogs::ShowError(const ErrorInfo& error) {
  err_ << error.MessageText() << '\n';
  ShowFailureHint(err_, error, fileRead_);
}

} // namespace tamblor

#include "cli/TerminalDialogs.h"

#include <cctype>
#include <istream>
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

} // namespace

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
  std::string answer;
  while (true) {
    out_ << text << " [y]es, [n]o, [c]ancel: " << std::flush;
    if (!std::getline(in_, answer)) {
      out_ << '\n';
      return BackupAnswer::Cancel;
    }
    answer = Lowered(answer);
    if (answer == "y" || answer == "yes") {
      return BackupAnswer::Yes;
    }
    if (answer == "n" || answer == "no") {
      return BackupAnswer::No;
    }
    if (answer == "c" || answer == "cancel") {
      return BackupAnswer::Cancel;
    }
  }
}

void TerminalDialogs::ShowMessage(MessageIcon icon, const std::string& text) {
  (icon == MessageIcon::Warning ? err_ : out_) << text << '\n';
}

} // namespace tamblor

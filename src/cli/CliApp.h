#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {

// Exit codes of tamblor-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 3;

struct CliStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inputIsTerminal = false; // whether the backup question can be asked
  // Why writing to out failed, in the system's words, when out can say
  // (standard output can); may be empty.
  std::function<std::string()> outFailureReason;
};

// Runs tamblor-cli with args (args[0] is the program name). Returns the exit
// code; 1 when out, flushed at the end, went bad on the way (whatever the
// command did besides), with a message naming standard output on err.
int RunCli(const std::vector<std::string>& args, const CliStreams& streams);

// The command that word most likely meant: one at most two edits away
// (letter case aside), or else the only one that starts with it; empty when
// none does.
std::string NearestCommand(std::string_view word);

} // namespace tamblor

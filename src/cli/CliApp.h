#pragma once

#include <iosfwd>
#include <string>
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
};

// Runs tamblor-cli with args (args[0] is the program name). Returns the exit code.
int RunCli(const std::vector<std::string>& args, CliStreams streams);

} // namespace tamblor

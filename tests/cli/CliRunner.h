#pragma once

#include "cli/CliApp.h"

#include <sstream>
#include <string>
#include <vector>

namespace tamblor::test {

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs tamblor-cli with args (without the program name), input on standard
// input, and whether that input is a terminal; returns what it printed.
inline CliRun RunTamblorCli(std::vector<std::string> args, const std::string& input = "",
                            bool inputIsTerminal = false) {
  args.insert(args.begin(), "tamblor-cli");
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.exitCode = RunCli(args, {in, out, err, inputIsTerminal, {}});
  run.out = out.str();
  run.err = err.str();
  return run;
}

} // namespace tamblor::test

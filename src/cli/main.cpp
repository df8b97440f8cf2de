#include "cli/CliApp.h"
#include "common/TerminationSignals.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals();
  const std::vector<std::string> args(argv, argv + argc);
  return tamblor::RunCli(args, {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1});
}

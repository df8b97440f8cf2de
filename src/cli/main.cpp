#include "cli/CliApp.h"
#include "cli/Console.h"
#include "common/TerminationSignals.h"

#include <iostream>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals();
  const tamblor::Utf8Console console;
  return tamblor::RunCli(tamblor::CommandLineArguments(argc, argv),
                         {std::cin, std::cout, std::cerr, tamblor::StandardInputIsTerminal()});
}

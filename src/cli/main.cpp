/*
 * Sets up signal handling, a UTF-8 console and a buffered stdout stream, runs RunCli on the
 * arguments, and returns its exit code.
 */
#include "cli/CliApp.h"
#include "cli/Console.h"
#include "cli/StdioOutput.h"
#include "files/TerminationSignals.h"

#include <cstdio>
#include <iostream>
#include <ostream>

int main(int argc, char** argv) {
  tamblor::ExitCleanlyOnTerminationSignals();
  tamblor::ReportClosedPipesAsWriteErrors();
  const tamblor::Utf8Console console;
  tamblor::StdioOutputBuffer outBuffer(stdout);
  std::ostream out(&outBuffer);
  // As std::cout is: flushed before a question is read or a message shown.
  std::cin.tie(&out);
  // Tying cerr to out flushes pending output before any error text appears.
  std::cerr.tie(&out);
  const int exitCode =
      tamblor::RunCli(tamblor::CommandLineArguments(argc, argv),
                      {std::cin, out, std::cerr, tamblor::StandardInputIsTerminal(),
                       [&outBuffer] { return outBuffer.FailureReason(); }});
  // The ties are removed before out and outBuffer are destroyed, because cin and cerr outlive
  // them.
  std::cerr.tie(nullptr);
  std::cin.tie(nullptr);
  return exitCode;
}

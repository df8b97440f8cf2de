/*
 * Defines kCli as the path of tamblor-cli given by the TAMBLOR_CLI build definition.
 */
#include "cli/CliProgram.h"

namespace tamblor::test {

const std::string kCli = TAMBLOR_CLI;

} // namespace tamblor::test

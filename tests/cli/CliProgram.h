#pragma once

#include <string>

namespace tamblor::test {

// The tamblor-cli of this build, for the tests that run it as a process.
inline const std::string kCli = TAMBLOR_CLI;

} // namespace tamblor::test

#pragma once

#include <string>

namespace tamblor::test {

// The tamblor-cli of this build, for the tests that run it as a process.
extern const std::string kCli;

} // namespace tamblor::test

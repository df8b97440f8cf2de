// How tamblor-cli's subcommands end on a failure: the error box's text of
// ShownFailure on standard error and exit code 1, whatever was raised.

#include "cli/CommandFailure.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {
namespace {

TEST(CommandFailureTest, EveryFailureIsShownAndGivesExitCodeOne) {
  struct Case {
    const char* name;
    std::function<int()> body;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"success", [] { return kExitSuccess; }, ""},
      {"error", []() -> int { throw ErrorInfo(515, "Static.spr", "Invalid sprite file"); },
       "Static.spr caused an error (#515):\nInvalid sprite file\n"},
      {"out of memory", []() -> int { throw std::bad_alloc(); },
       OutOfMemoryError().MessageText() + "\n"},
      {"another exception", []() -> int { throw std::out_of_range("map::at"); },
       std::string(kProgramTitle) + " caused an error (#51):\nmap::at\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    EXPECT_EQ(ShowingFailure(err, c.body), c.err.empty() ? kExitSuccess : kExitFailure);
    EXPECT_EQ(err.str(), c.err);
  }
}

} // namespace
} // namespace tamblor

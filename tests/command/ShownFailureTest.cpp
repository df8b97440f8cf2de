// The one way every front end turns a caught failure into the error it
// shows.

#include "command/ShownFailure.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace tamblor {
namespace {

TEST(ShownFailureTest, EachKindOfFailureHasItsMessage) {
  const ErrorInfo own(515, "Static.spr", "Invalid sprite file");
  EXPECT_EQ(ShownFailure(own).MessageText(), own.MessageText());
  EXPECT_EQ(ShownFailure(std::bad_alloc()).MessageText(), OutOfMemoryError().MessageText());
  EXPECT_EQ(ShownFailure(std::bad_array_new_length()).MessageText(),
            OutOfMemoryError().MessageText()); // a bad_alloc too
  EXPECT_EQ(ShownFailure(std::out_of_range("map::at")).MessageText(),
            std::string(kProgramTitle) + " caused an error (#51):\nmap::at");
}

// As it is used: inside a handler, on the exception in flight.
TEST(ShownFailureTest, ReadsTheFailureCaughtAsStdException) {
  try {
    throw ErrorInfo(58, "a.bmp", "Already exists");
  } catch (const std::exception& failure) {
    const ErrorInfo shown = ShownFailure(failure);
    EXPECT_EQ(shown.Number(), 58);
    EXPECT_EQ(shown.Source(), "a.bmp");
    EXPECT_EQ(shown.Description(), "Already exists");
  }
}

} // namespace
} // namespace tamblor

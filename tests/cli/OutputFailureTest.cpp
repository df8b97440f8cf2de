// Standard output that cannot be written is a failure of the command.

#include "cli/CliApp.h"
#include "cli/StdioOutput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace tamblor {
namespace {

// Takes the first `room` characters, then refuses every write, as a full
// disk does.
class FullBuffer : public std::streambuf {
public:
  explicit FullBuffer(std::size_t room) : room_(room) {}
  [[nodiscard]] const std::string& Taken() const { return taken_; }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || taken_.size() >= room_) {
      return traits_type::eof();
    }
    taken_ += traits_type::to_char_type(c);
    return c;
  }

private:
  std::size_t room_;
  std::string taken_;
};

struct FailedRun {
  int exitCode;
  std::string err;
};

FailedRun RunWithFullOutput(std::vector<std::string> args, std::size_t room,
                            std::function<std::string()> reason = {}) {
  args.insert(args.begin(), "tamblor-cli");
  std::istringstream in;
  FullBuffer full(room);
  std::ostream out(&full);
  std::ostringstream err;
  const int exitCode = RunCli(args, {in, out, err, false, std::move(reason)});
  return {exitCode, err.str()};
}

TEST(OutputFailureTest, OutputThatCannotBeWrittenFailsTheCommand) {
  const std::vector<std::vector<std::string>> cases = {
      {"--version"},
      {"--help"},
      {"convert", "--help"},
  };
  for (const auto& args : cases) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{10}}) {
      SCOPED_TRACE(testing::PrintToString(args) + " room " + std::to_string(room));
      const FailedRun run = RunWithFullOutput(args, room);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, "tamblor-cli: cannot write to standard output\n");
    }
  }
  // With room enough, nothing changes.
  const FailedRun fits = RunWithFullOutput({"--version"}, 1000);
  EXPECT_EQ(fits.exitCode, 0);
  EXPECT_EQ(fits.err, "");
}

TEST(OutputFailureTest, TheReasonIsShownWhenTheStreamKnowsIt) {
  const FailedRun run =
      RunWithFullOutput({"--version"}, 0, [] { return std::string("No space left on device"); });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tamblor-cli: cannot write to standard output: No space left on device\n");
}

// A usage error goes to standard error and is not made a write failure.
TEST(OutputFailureTest, UsageErrorsStayUsageErrors) {
  const FailedRun run = RunWithFullOutput({"convert"}, 0);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.find("cannot write"), std::string::npos) << run.err;
}

#ifdef __linux__
// The buffer over C stdio keeps the system's reason of the first failure.
TEST(OutputFailureTest, StdioBufferKeepsTheSystemsReason) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  StdioOutputBuffer buffer(full);
  std::ostream out(&buffer);
  out << "some text\n";
  EXPECT_EQ(buffer.FailureReason(), ""); // still in stdio's buffer
  out.flush();
  EXPECT_FALSE(out);
  EXPECT_EQ(buffer.FailureReason(), std::generic_category().message(ENOSPC));
  std::fclose(full);

  std::FILE* null = std::fopen("/dev/null", "w");
  ASSERT_NE(null, nullptr);
  StdioOutputBuffer fine(null);
  std::ostream nullOut(&fine);
  nullOut << std::string(100000, 'x') << 'y' << std::flush;
  EXPECT_TRUE(nullOut);
  EXPECT_EQ(fine.FailureReason(), "");
  std::fclose(null);
}
#endif

} // namespace
} // namespace tamblor

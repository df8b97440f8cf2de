// The convert line that unpack and template print: its options, and its path
// quoted so that the platform's shell hands it over unchanged.

#include "cli/RebuildLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <cstdio>
#include <sys/wait.h>
#endif

namespace tamblor {
namespace {

// Names that a shell would split, expand or take as syntax, unquoted.
const std::vector<std::string>& TrickyNames() {
  static const std::vector<std::string> names = {
      "Units.bmp",
      "my units.bmp",
      "  two  spaces .bmp",
      "it's.bmp",
      "''.bmp",
      "a&b|c<d>e^f(g)h;i,j.bmp",
      "%PATH%.bmp",
      "100%.bmp",
      "%%a%%.bmp",
      "$HOME.bmp",
      "${HOME}$(echo x).bmp",
      "`whoami`.bmp",
      "back`tick.bmp",
      "bang!.bmp",
      "!PATH!.bmp",
      "*.bmp",
      "?.bmp",
      "~user.bmp",
      "#hash.bmp",
      "{a,b}.bmp",
      "[ab].bmp",
      "@list.bmp",
      "\xC3\x89t\xC3\xA9 \xC3\x9Cnits \xE6\x97\xA5\xE6\x9C\xAC.bmp",
      R"(C:\Mods\My Units\Units.bmp)",
      R"(C:\Mods\100%\Units.bmp)",
      R"(C:\Mods\trailing\\%x.bmp)",
      "-units.bmp",
      "--help.bmp",
  };
  return names;
}

TEST(RebuildCommandTest, OptionsOnlyWhenNeededAndThePathLast) {
  const std::string path = ShellQuoted("/mods/Units.bmp");
  GenerationOptions none;
  EXPECT_EQ(ConvertCommandFor("/mods/Units.bmp", none), "tamblor-cli convert " + path);
  none.iconHeight = 1024; // no hidden health bar: the height changes nothing
  EXPECT_EQ(ConvertCommandFor("/mods/Units.bmp", none), "tamblor-cli convert " + path);

  GenerationOptions hidden;
  for (const int i : {0, 9, 40, 41, 42, 43, 44, 79, 80}) {
    hidden.hideHealthBar[static_cast<std::size_t>(i)] = true;
  }
  EXPECT_EQ(ConvertCommandFor("a b/it's.bmp", hidden),
            "tamblor-cli convert --hide 0,9,40-44,79-80 " + ShellQuoted("a b/it's.bmp"));
  hidden.iconHeight = 512;
  EXPECT_EQ(ConvertCommandFor("-x.bmp", hidden),
            "tamblor-cli convert --height 512 --hide 0,9,40-44,79-80 -- " + ShellQuoted("-x.bmp"));
#ifdef _WIN32
  EXPECT_EQ(ShellQuoted("a b.bmp"), WindowsShellQuoted("a b.bmp"));
#else
  EXPECT_EQ(ShellQuoted("a b.bmp"), PosixShellQuoted("a b.bmp"));
#endif
}

TEST(RebuildCommandTest, PosixQuotingIsSingleQuotes) {
  EXPECT_EQ(PosixShellQuoted("a b.bmp"), "'a b.bmp'");
  EXPECT_EQ(PosixShellQuoted("''"), "''\\'''\\'''");
  EXPECT_EQ(PosixShellQuoted("$HOME `x` \"y\" \\z"), "'$HOME `x` \"y\" \\z'");
  EXPECT_EQ(PosixShellQuoted(""), "''");
}

// The words that a Windows program's argument parser (the C runtime's,
// CommandLineToArgvW) makes of one argument with no blank outside quotes:
// quotes toggle, 2n backslashes before a quote are n, 2n+1 are n and a quote.
std::string WindowsArgument(const std::string& line) {
  std::string word;
  std::size_t backslashes = 0;
  for (const char c : line) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      word.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        word += '"';
      }
    } else {
      word.append(backslashes, '\\');
      word += c;
    }
    backslashes = 0;
  }
  word.append(backslashes, '\\');
  return word;
}

struct WindowsCase {
  std::string path;
  std::string quoted;
};

TEST(RebuildCommandTest, WindowsQuotingIsDoubleQuotesWithPercentSignsOutside) {
  const std::vector<WindowsCase> cases = {
      {"Units.bmp", "\"Units.bmp\""},
      {R"(C:\My Mods\Units.bmp)", R"("C:\My Mods\Units.bmp")"},
      {"a&b|c^d.bmp", "\"a&b|c^d.bmp\""},
      {"%PATH%.bmp", R"(""%"PATH"%".bmp")"},
      {R"(C:\100\%x.bmp)", R"("C:\100\\"%"x.bmp")"},
      {"it's $HOME `x` !y!.bmp", "\"it's $HOME `x` !y!.bmp\""},
      {R"(C:\dir\)", R"("C:\dir\\")"},
  };
  for (const WindowsCase& c : cases) {
    EXPECT_EQ(WindowsShellQuoted(c.path), c.quoted) << c.path;
  }
  // No % is ever followed by a name cmd could expand: always by a quote.
  for (const std::string& name : TrickyNames()) {
    const std::string quoted = WindowsShellQuoted(name);
    EXPECT_EQ(WindowsArgument(quoted), name) << quoted;
    for (std::size_t at = quoted.find('%'); at != std::string::npos;
         at = quoted.find('%', at + 1)) {
      EXPECT_EQ(quoted.at(at - 1), '"') << quoted;
      EXPECT_EQ(quoted.at(at + 1), '"') << quoted;
    }
  }
}

#ifndef _WIN32

// What sh makes of line, run with printf in place of tamblor-cli: each
// argument it passes.
std::vector<std::string> ArgumentsThroughTheShell(const std::string& line) {
  const std::string program = "tamblor-cli";
  EXPECT_EQ(line.rfind(program, 0), 0U) << line;
  const std::string command = "printf '%s\\0'" + line.substr(program.size());
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot start sh";
    return {};
  }
  std::string out;
  char buffer[4096];
  for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\0', start);
    arguments.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// The printed line, run by sh, hands every name over unchanged, with the
// options before it.
TEST(RebuildCommandTest, ShellPassesThePathUnchanged) {
  GenerationOptions options;
  options.hideHealthBar[3] = true;
  options.iconHeight = 960;
  std::vector<std::string> names = TrickyNames();
  names.emplace_back("new\nline.bmp");
  names.emplace_back("tab\t.bmp");
  for (const std::string& name : names) {
    const std::string line = ConvertCommandFor(name, options);
    std::vector<std::string> expected = {"convert", "--height", "960", "--hide", "3"};
    if (name.starts_with('-')) {
      expected.emplace_back("--");
    }
    expected.push_back(name);
    EXPECT_EQ(ArgumentsThroughTheShell(line), expected) << line;
  }
}

#endif

} // namespace
} // namespace tamblor

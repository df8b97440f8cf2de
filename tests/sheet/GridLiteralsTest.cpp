// The page and the tools take the sheet's grid from SheetGrid.h (the page
// through its bindings): none of its numbers may be written out in their
// code, where a change of the grid would miss them.

#include "sheet/SheetGrid.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

// The numbers that only the grid may state: a cell's side, the pitch of its
// lines, the last line and the sheet's side.
constexpr std::array<std::int32_t, 4> kGridNumbers = {kCellSize, kCellPitch, kLastGridLine,
                                                      kSheetSide};

enum class CommentStyle { CLike, Css, Html, Hash };

CommentStyle StyleOf(const fs::path& path) {
  const std::string extension = path.extension().string();
  if (extension == ".css") {
    return CommentStyle::Css;
  }
  if (extension == ".html") {
    return CommentStyle::Html;
  }
  if (extension == ".cmake" || path.filename() == "CMakeLists.txt") {
    return CommentStyle::Hash;
  }
  return CommentStyle::CLike;
}

// text with its comments blanked out, its line feeds kept so that line
// numbers stay. Comment markers inside strings are taken as comments too:
// at worst a literal after one goes unseen.
std::string WithoutComments(const std::string& text, CommentStyle style) {
  std::string code = text;
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, code.size()); ++i) {
      if (code[i] != '\n') {
        code[i] = ' ';
      }
    }
  };
  std::size_t i = 0;
  while (i < code.size()) {
    const std::string_view rest = std::string_view(code).substr(i);
    std::string_view close;
    const bool lineComment = (style == CommentStyle::Hash && rest.starts_with("#")) ||
                             (style == CommentStyle::CLike && rest.starts_with("//"));
    if (lineComment) {
      close = "\n";
    } else if (style != CommentStyle::Hash && rest.starts_with("/*")) {
      close = "*/";
    } else if (style == CommentStyle::Html && rest.starts_with("<!--")) {
      close = "-->";
    }
    if (close.empty()) {
      ++i;
      continue;
    }
    const std::size_t end = code.find(close, i + 1);
    const std::size_t stop = end == std::string::npos ? code.size() : end + close.size();
    blank(i, close == "\n" ? stop - 1 : stop);
    i = stop;
  }
  return code;
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

// "file:line: 586" for each grid number written out in the code of file:
// a run of digits not part of a name or another number ("64px" counts,
// "int64_t", "0x64" and "1.64" do not).
std::vector<std::string> GridLiteralsIn(const fs::path& file, const fs::path& root) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string code = WithoutComments(text.str(), StyleOf(file));
  std::vector<std::string> found;
  int line = 1;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\n') {
      ++line;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(code[i])) == 0 ||
        (i > 0 && IsNameCharacter(code[i - 1]))) {
      continue;
    }
    std::size_t end = i;
    while (end < code.size() && std::isdigit(static_cast<unsigned char>(code[end])) != 0) {
      ++end;
    }
    const std::string number = code.substr(i, end - i);
    const bool fraction = end < code.size() && code[end] == '.';
    if (!fraction && std::ranges::any_of(kGridNumbers, [&](std::int32_t grid) {
          return number == std::to_string(grid);
        })) {
      found.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(line) +
                      ": " + number);
    }
    i = end - 1;
  }
  return found;
}

std::vector<std::string> GridLiteralsUnder(const std::string& folder) {
  const fs::path root = TAMBLOR_SOURCE_DIR;
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string extension = entry.path().extension().string();
    const bool code = extension == ".js" || extension == ".mjs" || extension == ".css" ||
                      extension == ".html" || extension == ".cpp" || extension == ".h" ||
                      extension == ".cmake" || entry.path().filename() == "CMakeLists.txt";
    if (entry.is_regular_file() && code) {
      const std::vector<std::string> inFile = GridLiteralsIn(entry.path(), root);
      found.insert(found.end(), inFile.begin(), inFile.end());
    }
  }
  std::ranges::sort(found);
  return found;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += "\n  " + line;
  }
  return text;
}

class GridLiteralsTest : public testing::TestWithParam<const char*> {};

TEST_P(GridLiteralsTest, NoGridNumberIsWrittenOut) {
  const std::vector<std::string> found = GridLiteralsUnder(GetParam());
  EXPECT_TRUE(found.empty()) << "grid numbers written out instead of taken from the grid:"
                             << Listed(found);
}

// "Page", "Tools": the folders' names as test names.
std::string FolderName(const testing::TestParamInfo<const char*>& folder) {
  return std::string(folder.param) == "tools" ? "Tools" : "Page";
}

INSTANTIATE_TEST_SUITE_P(PageAndTools, GridLiteralsTest, testing::Values("src/web/page", "tools"),
                         FolderName);

// The scanner itself: what it takes for a grid number and what it leaves.
TEST(GridLiteralsScanTest, FindsNumbersInCodeButNotInCommentsOrNames) {
  const test::TempFolder temp;
  const fs::path& folder = temp.Path();
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a.js",
       "const a = 64;\n// 65 in a comment\nconst b = '586px';\n",
       {"a.js:1: 64", "a.js:3: 586"}},
      {"b.js", "/* 64\n 65 */ let x = 585; // 586\n", {"b.js:2: 585"}},
      {"c.css", ".a { width: 586px; }\n/* 64 */\n.b { color: #646464; }\n", {"c.css:1: 586"}},
      {"d.html", "<!-- 64 -->\n<canvas width=\"586\">\n", {"d.html:2: 586"}},
      {"e.cpp", "std::uint64_t a = 0x64 + 1.64 + 640 + 9;\n", {}},
      {"CMakeLists.txt", "# 64\nset(a 65)\n", {"CMakeLists.txt:2: 65"}},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / c.name, std::ios::binary) << c.text;
    EXPECT_EQ(GridLiteralsIn(folder / c.name, folder), c.expected) << c.name;
  }
}

} // namespace
} // namespace tamblor

#include "command/MaskLookup.h"

#include "command/ConvertCommand.h"
#include "files/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace tamblor {

namespace {

std::filesystem::path PathFromUtf8(std::string_view text) {
  return {std::u8string(text.begin(), text.end())};
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

std::string FindMaskInOtherCase(const std::string& unitsPath) {
  return FindInOtherCase(MaskPathFor(unitsPath));
}

std::string FindInOtherCase(const std::string& path) {
  const std::size_t folderLength = FolderPartLength(path);
  const std::string folder = path.substr(0, folderLength);
  const std::string_view wanted = std::string_view(path).substr(folderLength);
  std::vector<std::string> matches;
  // Listing failures (a missing folder, no right to read it, a name that is
  // not UTF-8 on Windows) only mean that nothing is found: the caller warns,
  // it does not fail.
  try {
    std::error_code error;
    if (std::filesystem::exists(PathFromUtf8(path), error)) {
      return {};
    }
    std::filesystem::directory_iterator entries(PathFromUtf8(folder.empty() ? "." : folder), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::string name = Utf8FromPath(entries->path().filename());
      std::error_code kindError; // an entry of unknown kind is still offered
      if (name != wanted && EqualIgnoringAsciiCase(name, wanted) &&
          !entries->is_directory(kindError)) {
        matches.push_back(name);
      }
    }
  } catch (const std::system_error&) {
    return {};
  }
  if (matches.empty()) {
    return {};
  }
  return folder + *std::min_element(matches.begin(), matches.end());
}

} // namespace tamblor

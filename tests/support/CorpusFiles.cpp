/*
 * Lists the ordinary files of a corpus folder by name, in sorted order, and turns each name into a
 * test-name identifier.
 */
#include "support/CorpusFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tamblor::test {

std::vector<std::string> CorpusFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload means a missing folder gives no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) {
      names.push_back(entry.path().filename().string());
    }
  }
  // Sorting fixes the order whatever order the folder iteration gives.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CorpusCaseName(const std::string& fileName) {
  std::string name = fileName;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
  return name;
}

} // namespace tamblor::test

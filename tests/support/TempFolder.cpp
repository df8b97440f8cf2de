/*
 * Gives each test its own folder under the system's temporary directory, and removes that folder
 * with all its contents when the object goes.
 */
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace tamblor::test {

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // Up to 100 names, each of 16 hex digits from a 64-bit draw. create_directory returning false
  // means the name exists, so another one is drawn.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "tamblor-test-%016llx",
                  static_cast<unsigned long long>(random()));
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(candidate)) { // false: the name is taken
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Adds the owner's rights first, so a test that made the folder read-only does not stop its
  // removal. Errors are ignored so that the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, and sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace tamblor::test

#pragma once

#include <filesystem>

namespace tamblor::test {

// Makes folder the current folder for the scope's lifetime, then the one
// that was current before: for paths typed without a folder part.
class CurrentFolderScope {
public:
  explicit CurrentFolderScope(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolderScope() { std::filesystem::current_path(before_); }
  CurrentFolderScope(const CurrentFolderScope&) = delete;
  CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
  std::filesystem::path before_;
};

} // namespace tamblor::test

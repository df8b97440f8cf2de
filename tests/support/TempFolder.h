#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tamblor::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The path of name inside the folder, as text ending in name.
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of everything in the folder, sorted.
  [[nodiscard]] std::vector<std::string> Listing() const;

private:
  std::filesystem::path path_;
};

} // namespace tamblor::test

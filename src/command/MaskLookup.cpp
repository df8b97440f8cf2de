#include "command/MaskLookup.h"

#include "command/BmpName.h"
#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tamblor {

std::string MaskPathFor(const std::string& unitsPath) {
  return unitsPath.substr(0, unitsPath.size() - std::min(unitsPath.size(), kBmpExtension.size())) +
         kMaskSuffix;
}

FileState QueryMaskName(const std::string& maskPath) {
  return NameBeyondLimit(maskPath) ? FileState{} : QueryName(maskPath);
}

std::string ProbeMask(const std::string& unitsPath) {
  std::string maskPath = MaskPathFor(unitsPath);
  if (NameBeyondLimit(maskPath)) {
    return {}; // no file can have it: a sheet's name at the limit has no mask
  }
  try {
    (void)FileLength(maskPath);
  } catch (const ErrorInfo& error) {
    if (error.Number() == platform_errors::kFileNotFound) {
      // The length follows links; the name itself may still be taken.
      if (NamingFailures(maskPath, [&] { return QueryName(maskPath).kind; }) == FileKind::Link) {
        throw ErrorInfo(error.Number(), maskPath, error.Description() + kDanglingMaskText);
      }
      maskPath.clear();
    }
  }
  return maskPath;
}

namespace {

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
  // Failures of the look or the listing (a missing folder, no right to read
  // it) only mean that nothing is found: the caller warns, it does not fail.
  try {
    if (QueryFile(path).kind != FileKind::Missing) {
      return {};
    }
    for (const FolderEntry& entry : ListFolder(folder)) {
      if (entry.name != wanted && EqualIgnoringAsciiCase(entry.name, wanted) && !entry.isFolder) {
        matches.push_back(entry.name);
      }
    }
  } catch (const ErrorInfo&) {
    return {};
  }
  if (matches.empty()) {
    return {};
  }
  return folder + *std::min_element(matches.begin(), matches.end());
}

} // namespace tamblor

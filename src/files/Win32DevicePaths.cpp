#include "files/Win32DevicePaths.h"

#include "files/FileSystem.h"

#include <algorithm>
#include <array>
#include <string>

namespace tamblor::native {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](char c) { return Upper(c); });
  return result;
}

bool StartsWithAnyCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && Upper(text.substr(0, start.size())) == start;
}

// What a literal path leads to after its prefix: a drive's root ("C:\"), a
// share ("UNC\server\share") or a volume by its name ("Volume{...}").
bool LeadsToAFileSystem(std::string_view rest) {
  const bool driveRoot = rest.size() >= 3 && Upper(rest[0]) >= 'A' && Upper(rest[0]) <= 'Z' &&
                         rest[1] == ':' && IsSeparator(rest[2]);
  const bool share = rest.size() >= 4 && StartsWithAnyCase(rest, "UNC") && IsSeparator(rest[3]);
  return driveRoot || share || StartsWithAnyCase(rest, "VOLUME{");
}

// A literal path: "\\?\" (or "//?/", any mix of slashes) or "\??\", whose
// names are taken as they are.
bool IsLiteral(std::string_view path) {
  return path.starts_with(R"(\??\)") ||
         (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '?' &&
          IsSeparator(path[3]));
}

bool IsLiteralFileSystemPath(std::string_view path) {
  return IsLiteral(path) && LeadsToAFileSystem(path.substr(4));
}

std::string_view WithoutTrailingDotsAndSpaces(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) {
    text.remove_suffix(1);
  }
  return text;
}

// A reserved name, which stands for a device in every folder.
bool IsReservedName(std::string_view name) {
  const std::string whole = Upper(WithoutTrailingDotsAndSpaces(name));
  if (whole == "CONIN$" || whole == "CONOUT$") {
    return true;
  }
  const std::string base = Upper(WithoutTrailingDotsAndSpaces(name.substr(0, name.find('.'))));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
    return true;
  }
  if (!base.starts_with("COM") && !base.starts_with("LPT")) {
    return false;
  }
  const std::string_view number = std::string_view(base).substr(3);
  constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') ||
         std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

} // namespace

bool InDeviceNamespace(std::string_view path) {
  // Two separators, then '.' or '?', then a separator or the end.
  const bool devicePrefix = path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                            (path[2] == '.' || path[2] == '?') &&
                            (path.size() == 3 || IsSeparator(path[3]));
  if (devicePrefix && path[2] == '.') {
    return true;
  }
  if (devicePrefix || IsLiteral(path)) {
    return !IsLiteralFileSystemPath(path);
  }
  return false;
}

bool NamesADevice(std::string_view path) {
  if (InDeviceNamespace(path)) {
    return true;
  }
  return !IsLiteralFileSystemPath(path) && IsReservedName(path.substr(FolderPartLength(path)));
}

} // namespace tamblor::native

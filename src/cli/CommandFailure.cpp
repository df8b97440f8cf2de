#include "cli/CommandFailure.h"

#include "bitmap/BitmapDiagnosis.h"
#include "command/ConvertCommand.h"
#include "command/MaskLookup.h"
#include "files/FileSystem.h"
#include "sheet/SheetGrid.h"
#include "sheet/UnitsBitmap.h"

#include <cctype>
#include <string_view>

namespace tamblor {

namespace {

constexpr ExpectedPicture kUnitsSheet{kSheetMinSide, kSheetMinSide, false, "a units sheet"};
constexpr ExpectedPicture kUnitPicture{kCellSize, kCellSize, true, "a unit picture"};

bool IsOrdinaryFile(const std::string& path) {
  try {
    return QueryFile(path).kind == FileKind::Ordinary;
  } catch (const ErrorInfo&) {
    return false;
  }
}

// The picture whose mask is at maskPath (named by MaskPathFor): the mask's
// path less kMaskSuffix, then ".bmp" in the first letter case that names a
// file. Empty when there is none.
std::string PictureOfMask(const std::string& maskPath) {
  const std::string_view suffix = kMaskSuffix;
  if (maskPath.size() < suffix.size() ||
      maskPath.compare(maskPath.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return {};
  }
  const std::string stem = maskPath.substr(0, maskPath.size() - suffix.size());
  constexpr std::string_view kExtension = ".bmp";
  constexpr unsigned kCaseChoices = 1U << 3U; // "b", "m", "p" each lower or upper
  for (unsigned upper = 0; upper < kCaseChoices; ++upper) {
    std::string path = stem + std::string(kExtension);
    for (std::size_t letter = 0; letter < 3; ++letter) {
      if (((upper >> letter) & 1U) != 0) {
        char& c = path[stem.size() + 1 + letter];
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
    if (IsOrdinaryFile(path)) {
      return path;
    }
  }
  return {};
}

std::optional<std::string> FindHint(const ErrorInfo& error) {
  const std::string& path = error.Source();
  if (path.empty() || path == kProgramTitle) {
    return std::nullopt;
  }
  switch (error.Number()) {
  case errors::kInvalidBitmap:
  case errors::kNotTrueColor:
    return DiagnoseBitmapFile(path, std::nullopt);
  case errors::kNotUnitsBitmap:
    return DiagnoseBitmapFile(path, kUnitsSheet);
  case errors::kNotUnitPicture:
    return DiagnoseBitmapFile(path, kUnitPicture);
  case errors::kMaskSizeMismatch:
    return DiagnoseMaskSize(PictureOfMask(path), path);
  default:
    return std::nullopt;
  }
}

} // namespace

std::optional<std::string> FailureHint(const ErrorInfo& error) noexcept {
  try {
    return FindHint(error);
  } catch (...) { // out of memory: the error itself is shown all the same
    return std::nullopt;
  }
}

std::optional<std::string> MissingFileHint(const std::string& path) noexcept {
  try {
    try {
      if (QueryName(path).kind != FileKind::Missing) {
        return std::nullopt;
      }
    } catch (const ErrorInfo& error) { // Windows: its folder is missing
      if (error.Number() != platform_errors::kPathNotFound) {
        return std::nullopt;
      }
    }
    const std::string other = FindInOtherCase(path);
    if (!other.empty()) {
      return "there is no file \"" + path + "\", but there is \"" + other +
             "\", named in another letter case, which this system tells apart: give that name, "
             "or rename the file";
    }
    return "there is no file \"" + path + "\": check its name and its folder";
  } catch (...) { // the path cannot be looked at, or out of memory: no hint
    return std::nullopt;
  }
}

void ShowFailureHint(std::ostream& err, const ErrorInfo& error) {
  if (const std::optional<std::string> hint = FailureHint(error)) {
    err << "hint: " << *hint << '\n';
  }
}

} // namespace tamblor

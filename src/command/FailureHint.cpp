#include "command/FailureHint.h"

#include "bitmap/BitmapDiagnosis.h"
#include "command/BmpName.h"
#include "command/MaskLookup.h"
#include "command/ToBmpName.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "sheet/SheetGrid.h"
#include "sheet/UnitsBitmap.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace tamblor {

namespace {

constexpr ExpectedPicture kUnitsSheet{kSheetMinSide, kSheetMinSide, false, "a units sheet"};
constexpr ExpectedPicture kUnitPicture{kCellSize, kCellSize, true, "a unit picture"};
constexpr std::string_view kPngExtension = ".png";
// Put before the extension of a ".bmp" that to-bmp rewrites, so that the
// output is a file of its own.
constexpr std::string_view kRewrittenMark = "-24bit";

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
  constexpr unsigned kCaseChoices = 1U << 3U; // "b", "m", "p" each lower or upper
  for (unsigned upper = 0; upper < kCaseChoices; ++upper) {
    std::string path = stem + std::string(kBmpExtension);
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

// path as one word of a command line: as it is when it holds only
// characters that no shell reads; else in quotes (double on Windows, where
// a path holds none; single elsewhere, with a single quote written '\'').
std::string ShellWord(const std::string& path) {
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) != 0 ||
           std::string_view("._-+,/:@%=\\").find(c) != std::string_view::npos;
  });
  if (plain) {
    return path;
  }
#ifdef _WIN32
  return "\"" + path + "\"";
#else
  std::string word = "'";
  for (const char c : path) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
#endif
}

// path less its extension (from the last '.' of its file name), if any.
std::string StemPath(const std::string& path) {
  const std::size_t nameStart = FolderPartLength(path);
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos || dot <= nameStart ? path : path.substr(0, dot);
}

// A hint's text, and whether it ends by offering to-bmp.
struct Hint {
  std::string text;
  bool offersToBmp = false;
};

std::optional<Hint> Plain(std::optional<std::string> text) {
  if (!text) {
    return std::nullopt;
  }
  return Hint{std::move(*text)};
}

// The hint that ends by offering to-bmp for path, which holds a picture
// Tamblor refuses for its format, in offer's words; cause says what is
// wrong.
Hint ToBmpHint(const std::string& cause, const std::string& path, ToBmpOffer offer) {
  if (offer == ToBmpOffer::PageButton) {
    return {cause + "; or let the page write it as a 24-bit bitmap: press \"" + kMakeSheetButton +
                "\" below",
            true};
  }
  return {cause + "; or let " + kCliProgramName +
              " write it as a 24-bit bitmap: " + ToBmpCommandLine(path),
          true};
}

bool IsRewritable(PictureFormat format) {
  return format == PictureFormat::Png || format == PictureFormat::OtherBitmap;
}

// The diagnosis of the picture at path, followed by the to-bmp command line
// when that rewrites it.
std::optional<Hint> PictureHint(const std::string& path,
                                const std::optional<ExpectedPicture>& expected, ToBmpOffer offer) {
  std::optional<std::string> hint = DiagnoseBitmapFile(path, expected);
  if (hint && IsRewritable(PictureFileFormat(path))) {
    return ToBmpHint(*hint, path, offer);
  }
  return Plain(std::move(hint));
}

// The hint for a name without ".bmp" (518): the to-bmp command line for a
// picture that to-bmp reads, and for a ".png" that is not there (its error
// then says why); the ".bmp" name to give a 24-bit bitmap; what any other
// file named ".png" is.
std::optional<Hint> NameHint(const std::string& path, ToBmpOffer offer) {
  const PictureFormat format = PictureFileFormat(path);
  const bool pngName = EndsWithAnyCase(path, kPngExtension);
  if (IsRewritable(format) || (pngName && !IsOrdinaryFile(path))) {
    return ToBmpHint("Tamblor reads only 24-bit bitmaps named .bmp", path, offer);
  }
  if (format == PictureFormat::Bitmap24 && !DiagnoseBitmapFile(path, std::nullopt)) {
    return Hint{"the file is a 24-bit bitmap: rename it to end in .bmp, as " +
                ShellWord(ToBmpOutputPath(path))};
  }
  return pngName ? Plain(DiagnoseBitmapFile(path, std::nullopt)) : std::nullopt;
}

std::optional<Hint> FindHint(const ErrorInfo& error, ToBmpOffer offer) {
  const std::string& path = error.Source();
  if (!error.NamesFile() || path.empty()) {
    return std::nullopt;
  }
  switch (error.Number()) {
  case errors::kInvalidBitmap:
  case errors::kNotTrueColor:
    return PictureHint(path, std::nullopt, offer);
  case errors::kNotUnitsBitmap:
    return PictureHint(path, kUnitsSheet, offer);
  case errors::kNotUnitPicture:
    return PictureHint(path, kUnitPicture, offer);
  case errors::kMaskSizeMismatch:
    return Plain(DiagnoseMaskSize(PictureOfMask(path), path));
  case errors::kNotBmpName:
    return NameHint(path, offer);
  default:
    return std::nullopt;
  }
}

} // namespace

// The ending it keeps is in the letter case the input has.
std::string ToBmpOutputPath(const std::string& inputPath) {
  for (const std::string_view ending : {std::string_view(kMaskSuffix), kBmpExtension}) {
    if (EndsWithAnyCase(inputPath, ending)) {
      const std::size_t stem = inputPath.size() - ending.size();
      return inputPath.substr(0, stem) + std::string(kRewrittenMark) + inputPath.substr(stem);
    }
  }
  const std::string stem = StemPath(inputPath); // "units.bmp" of "units.bmp.old"
  return EndsWithAnyCase(stem, kBmpExtension) ? stem : stem + std::string(kBmpExtension);
}

std::string ToBmpCommandLine(const std::string& inputPath) {
  return std::string(kCliProgramName) + " " + kToBmpCommand + " " + ShellWord(inputPath) + " " +
         ShellWord(ToBmpOutputPath(inputPath));
}

std::optional<std::string> FailureHint(const ErrorInfo& error, ToBmpOffer offer) noexcept {
  try {
    std::optional<Hint> hint = FindHint(error, offer);
    if (!hint) {
      return std::nullopt;
    }
    return std::move(hint->text);
  } catch (...) { // out of memory: the error itself is shown all the same
    return std::nullopt;
  }
}

bool OffersToBmp(const ErrorInfo& error) noexcept {
  try {
    const std::optional<Hint> hint = FindHint(error, ToBmpOffer::CommandLine);
    return hint && hint->offersToBmp;
  } catch (...) { // out of memory: no offer
    return false;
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

std::optional<std::string> ErrorHint(const ErrorInfo& error, const std::string& fileRead) noexcept {
  const bool notFound = error.Number() == platform_errors::kFileNotFound ||
                        error.Number() == platform_errors::kPathNotFound;
  if (notFound && !error.NamesFile() && !fileRead.empty()) {
    return MissingFileHint(fileRead);
  }
  return FailureHint(error);
}

} // namespace tamblor

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamblor {

// The program title: the caption of every message box and the source of
// failures that name no file.
inline constexpr const char* kProgramTitle = "Tamblor";

// Error numbers of the tool's own checks.
namespace errors {
inline constexpr std::int32_t kInvalidBitmap = 513;     // "Invalid bitmap file"
inline constexpr std::int32_t kNotTrueColor = 514;      // "Not a true color bitmap"
inline constexpr std::int32_t kInvalidSpriteFile = 515; // "Invalid sprite file"
inline constexpr std::int32_t kMaskSizeMismatch = 516;  // "Image and mask dimensions don't match"
inline constexpr std::int32_t kNotUnitsBitmap = 517;    // sheet or mask too small
inline constexpr std::int32_t kNotBmpName = 518;        // path does not end in ".bmp"
inline constexpr std::int32_t kNotUnitPicture = 519;    // a unit picture not 64 × 64
inline constexpr std::int32_t kHiddenHeightsDisagree = 520; // replace: hidden units at two heights
inline constexpr std::int32_t kUnreadablePicture = 521;     // to-bmp: a picture it cannot decode
} // namespace errors

// What every operation raises on failure: a number (never 0), the source
// (a path or the program title) and a description. Every front end shows
// it as MessageText, in its error box or on standard error; ShownFailure
// (command/ShownFailure.h) turns any other failure it catches into one.
class ErrorInfo : public std::runtime_error {
public:
  ErrorInfo(std::int32_t number, std::string source, const std::string& description)
      : std::runtime_error(description), number_(number), source_(std::move(source)) {}

  [[nodiscard]] std::int32_t Number() const noexcept { return number_; }
  [[nodiscard]] const std::string& Source() const noexcept { return source_; }
  [[nodiscard]] std::string Description() const { return what(); }

  // The same failure with another source: how a reader re-raises with its path.
  [[nodiscard]] ErrorInfo WithSource(std::string source) const {
    return {number_, std::move(source), what()};
  }

  // The text of the error box: source " caused an error (#" number "):" LF description.
  [[nodiscard]] std::string MessageText() const {
    return source_ + " caused an error (#" + std::to_string(number_) + "):\n" + what();
  }

private:
  std::int32_t number_;
  std::string source_;
};

// Runs body and returns what it returns; a failure it raises from the
// program title is raised again with path as source. For the work whose
// every failure names its file.
template <typename Body>
decltype(auto) NamingFailures(const std::string& path, Body&& body) {
  try {
    return body();
  } catch (const ErrorInfo& error) {
    if (error.Source() == kProgramTitle) {
      throw error.WithSource(path);
    }
    throw;
  }
}

} // namespace tamblor

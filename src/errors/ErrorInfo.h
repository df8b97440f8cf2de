#pragma once

#include "errors/ProgramTitle.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamblor {

// The source of a failure that names no file: shown as the program title,
// but never taken for a file that happens to be called that.
struct NoFile {};
inline constexpr NoFile kNoFile{};

// What every operation raises on failure: a number (never 0), the source
// (the path of the file it concerns, or kNoFile) and a description. Every
// front end shows it as MessageText, in its error box or on standard error;
// ShownFailure (command/ShownFailure.h) turns any other failure it catches
// into one.
class ErrorInfo : public std::runtime_error {
public:
  // A failure of the file at source.
  ErrorInfo(std::int32_t number, std::string source, const std::string& description)
      : std::runtime_error(description), number_(number), source_(std::move(source)) {}

  // A failure that names no file; its source shows as the program title.
  ErrorInfo(std::int32_t number, NoFile /*unused*/, const std::string& description)
      : std::runtime_error(description), number_(number), source_(kProgramTitle),
        namesFile_(false) {}

  [[nodiscard]] std::int32_t Number() const noexcept { return number_; }
  // The file's path, or the program title when NamesFile() is false.
  [[nodiscard]] const std::string& Source() const noexcept { return source_; }
  [[nodiscard]] bool NamesFile() const noexcept { return namesFile_; }
  [[nodiscard]] std::string Description() const { return what(); }

  // The same failure with another source: how a reader re-raises with its path.
  [[nodiscard]] ErrorInfo WithSource(std::string source) const {
    return {number_, std::move(source), what()};
  }

  // The same failure, its source kept, with this description.
  [[nodiscard]] ErrorInfo WithDescription(const std::string& description) const {
    ErrorInfo changed(number_, source_, description);
    changed.namesFile_ = namesFile_;
    return changed;
  }

  // The text of the error box: source " caused an error (#" number "):" LF description.
  [[nodiscard]] std::string MessageText() const {
    return source_ + " caused an error (#" + std::to_string(number_) + "):\n" + what();
  }

private:
  std::int32_t number_;
  std::string source_;
  bool namesFile_ = true;
};

// Runs body and returns what it returns; a failure it raises that names no
// file is raised again with path as source. For the work whose
// every failure names its file.
template <typename Body>
decltype(auto) NamingFailures(const std::string& path, Body&& body) {
  try {
    return body();
  } catch (const ErrorInfo& error) {
    if (!error.NamesFile()) {
      throw error.WithSource(path);
    }
    throw;
  }
}

} // namespace tamblor

#pragma once

// The hint that every front end shows after an error about a picture file:
// the likely cause and how to fix it, from the error and the file's header.
// The command line prints it as a "hint: " line, the windows and the page
// under the error's text, which stays as it is.

#include "errors/ErrorInfo.h"

#include <optional>
#include <string>

namespace tamblor {

// How a hint offers to-bmp for a picture refused for its format: the command
// line that runs it, or the page's button (kMakeSheetButton) that does the
// same in the browser.
enum class ToBmpOffer { CommandLine, PageButton };

// The likely cause of error, when it refuses a picture file (513, 514, 516,
// 517 or 519 with the file's path as source) and the file's header tells:
// DiagnoseBitmapFile of that file, as a units sheet for 517 and as a unit
// picture for 519, followed by the to-bmp command line that rewrites it when
// it is a picture in a format that command reads; for 516 the sizes of the
// mask and of its picture; for 518 (a name without ".bmp") the to-bmp
// command line for a picture, or the name to give a 24-bit bitmap. The
// to-bmp offer is in offer's words. nullopt for every other error and when
// nothing is found. Raises nothing.
std::optional<std::string> FailureHint(const ErrorInfo& error,
                                       ToBmpOffer offer = ToBmpOffer::CommandLine) noexcept;

// Whether FailureHint(error) ends by offering to-bmp: the file that error
// names is a picture that to-bmp writes as a 24-bit bitmap. Raises nothing.
bool OffersToBmp(const ErrorInfo& error) noexcept;

// For a file that the command was given and did not find (the conversion
// reports a missing sheet as 53 or 76 from the program's title, without its
// path): that there is no file at path (quoted, so that spaces show), and a
// file of its folder named in another letter case when there is one. nullopt
// when path names something after all. Raises nothing.
std::optional<std::string> MissingFileHint(const std::string& path) noexcept;

// The hint for error as a command that read fileRead first (convert's sheet;
// empty: none) shows it: MissingFileHint(fileRead) for a file or folder not
// found from the program's title, else FailureHint(error). Raises nothing.
std::optional<std::string> ErrorHint(const ErrorInfo& error, const std::string& fileRead) noexcept;

// The 24-bit bitmap that to-bmp is offered to write for the picture at
// inputPath: inputPath with ".bmp" in place of its extension; for a ".bmp",
// its name with "-24bit" before ".bmp" (before "_mask.bmp" for a mask, so
// that it stays named like one).
std::string ToBmpOutputPath(const std::string& inputPath);

// The command line that writes the picture at inputPath as a 24-bit bitmap:
// kCliProgramName kToBmpCommand, inputPath and ToBmpOutputPath(inputPath),
// each quoted when the shell would split or read it.
std::string ToBmpCommandLine(const std::string& inputPath);

} // namespace tamblor

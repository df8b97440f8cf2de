#pragma once

// The command line of the command that writes any picture (a PNG, a bitmap
// of any depth or header) as the 24-bit bitmap Tamblor takes: the hints of
// every front end name it.

namespace tamblor {

// The command-line program, as the hints name it.
inline constexpr const char* kCliProgramName = "tamblor-cli";
// Its subcommand: kCliProgramName kToBmpCommand PICTURE OUTPUT.bmp.
inline constexpr const char* kToBmpCommand = "to-bmp";
// The page's button that does the same with the file it refused.
inline constexpr const char* kMakeSheetButton = "Make a 24-bit sheet";

} // namespace tamblor

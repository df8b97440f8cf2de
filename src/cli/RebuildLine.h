#pragma once

// The convert command line that unpack and template print, for the user to
// run in the platform's shell.

#include "sheet/GenerateSpriteFile.h"

#include <string>
#include <string_view>

namespace tamblor {

// text as one argument of a POSIX shell: in single quotes, each ' written
// as '\''.
std::string PosixShellQuoted(std::string_view text);

// text (a Windows path, which holds no ") as one argument that cmd.exe
// hands to a program unchanged: in double quotes, each % between closed
// quotes ("%") so that no %NAME% is expanded, backslashes before a closing
// quote doubled for the program's parser. PowerShell reads it alike unless
// it holds %, $ or `, which no form keeps in both shells.
std::string WindowsShellQuoted(std::string_view text);

// text quoted for the platform's shell: WindowsShellQuoted on Windows,
// PosixShellQuoted elsewhere.
std::string ShellQuoted(std::string_view text);

// The tamblor-cli convert command that converts unitsPath with options:
// --height only when some health bar is hidden and the height is not 768,
// --hide only when some is hidden (SpriteListText), the path quoted by ShellQuoted, after
// "--" when it starts with '-'.
std::string ConvertCommandFor(const std::string& unitsPath, const GenerationOptions& options);

} // namespace tamblor

#pragma once

// The rules that every command writing a new file beside its input keeps:
// it never writes over the file it reads, and what the name already holds
// is replaced only when the user says so.

#include "files/FileSystem.h"

#include <string>
#include <string_view>

namespace tamblor {

// Raises 75 with outputPath as source and text as description when target,
// what has the name outputPath (QueryName), is the ordinary file at
// inputPath under any name (a hard link, "./" in the path). Looks at
// inputPath only then; raises its query's failures.
void RefuseInputAsOutput(const std::string& outputPath, const FileState& target,
                         const std::string& inputPath, const std::string& text);

// The description of a file-exists refusal (58) by command, which replaces
// a file only when given --force.
std::string ExistsWithoutForceText(std::string_view command);

} // namespace tamblor

#pragma once

namespace tamblor {

// The program title: the caption of every message box and the source shown
// for failures that name no file.
inline constexpr const char* kProgramTitle = "Tamblor";

} // namespace tamblor

/*
 * Puts convert's output next to the sheet: "a/units.bmp" gives "a/Static.spr".
 */
#include "command/OutputName.h"

#include "files/FileSystem.h"

namespace tamblor {

std::string OutputPathFor(const std::string& unitsPath) {
  return unitsPath.substr(0, FolderPartLength(unitsPath)) + kOutputFileName;
}

} // namespace tamblor

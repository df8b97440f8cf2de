/*
 * Reads a units sheet or its mask. A file too short, or a picture too small, to hold the framed 9
 * × 9 grid is rejected with error 517 naming the path.
 */
#include "generate/SheetGeometry.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"

namespace tamblor {

namespace {

[[noreturn]] void RaiseNotUnitsBitmap(const std::string& path) {
  throw ErrorInfo(errors::kNotUnitsBitmap, path,
                  "File is not a valid (24-bit) Test of Time units bitmap.");
}

} // namespace

BitmapImage ReadUnitsBitmap(const std::string& path) {
  // The length is checked before reading, so a short file is rejected without being parsed.
  if (FileLength(path) < kSheetMinFileLength) {
    RaiseNotUnitsBitmap(path);
  }
  BitmapImage image = ReadBitmap(path);
  if (image.header.biWidth < kSheetMinSide || image.header.biHeight < kSheetMinSide) {
    RaiseNotUnitsBitmap(path);
  }
  return image;
}

} // namespace tamblor

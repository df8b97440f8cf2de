#include "sheet/UnitsBitmap.h"

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"

namespace tamblor {

namespace {

[[noreturn]] void RaiseNotUnitsBitmap(const std::string& path) {
  throw ErrorInfo(errors::kNotUnitsBitmap, path,
                  "File is not a valid (24-bit) Test of Time units bitmap.");
}

// path, once its file is long enough for a units bitmap: checked before the
// file is read.
const std::string& WithUnitsLength(const std::string& path) {
  if (FileLength(path) < kSheetMinFileLength) {
    RaiseNotUnitsBitmap(path);
  }
  return path;
}

void CheckUnitsSize(const BitmapHeader& header, const std::string& path) {
  if (header.Width() < kSheetMinSide || header.Height() < kSheetMinSide) {
    RaiseNotUnitsBitmap(path);
  }
}

} // namespace

CellRowReader::CellRowReader(const std::string& path) : file_(WithUnitsLength(path)) {
  CheckUnitsSize(file_.Header(), path);
}

CellView CellRowReader::Cell(int cellRow, int cellColumn) {
  if (cellRow != row_) {
    if (lines_.Height() == 0) {
      lines_ = file_.MakeRows(kCellSize); // on first use: a reader only opened holds no pixels
    }
    row_ = -1; // until the lines are all read
    file_.Read(CellBase(file_.Header().Height(), cellRow), lines_);
    row_ = cellRow;
  }
  return {lines_, 0, CellLeft(cellColumn)};
}

} // namespace tamblor

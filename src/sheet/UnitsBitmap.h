#pragma once

// Where the cells of a units sheet (or of its mask) lie, and reading such a
// bitmap with the size checks of a units sheet. Shared by the conversion and
// by the sheet check, so both look at exactly the same pixels.

#include "bitmap/Bitmap.h"
#include "sheet/SheetGrid.h"

#include <cstdint>
#include <span>
#include <string>

namespace tamblor {

// A sheet's picture may be larger; it is read from its top-left corner.
inline constexpr std::int32_t kSheetMinSide = kSheetSide;
inline constexpr std::uint64_t kSheetMinFileLength =
    std::uint64_t{kSheetSide} * kSheetSide * 3 + kBitmapHeaderSize; // 1030242

// Stored row of the bottom line of cell row cellRow (0 at the top) in a
// picture of pictureHeight rows: pictures are read from their top-left corner.
[[nodiscard]] constexpr std::int32_t CellBase(std::int32_t pictureHeight, int cellRow) {
  return pictureHeight - kCellPitch * (cellRow + 1);
}

// The 64 × 64 pixels of one cell of a picture: stored rows base to
// base + 63, columns left to left + 63. Holds a pointer to the grid, which
// must outlive it and hold those pixels.
class CellView {
public:
  CellView(const PixelGrid& grid, std::int32_t base, std::int32_t left)
      : grid_(&grid), base_(base), left_(left) {}

  // Line g of the cell, g = 0 its bottom line, left to right.
  [[nodiscard]] std::span<const Rgb24> Line(std::int32_t g) const {
    return grid_->Row(base_ + g).subspan(static_cast<std::size_t>(left_), kCellSize);
  }
  // The cell's key colour: the colour of its own key pixel.
  [[nodiscard]] Rgb24 KeyColour() const {
    return Line(kCellSize - 1 - kKeyPixel.y)[static_cast<std::size_t>(kKeyPixel.x)];
  }

private:
  const PixelGrid* grid_;
  std::int32_t base_;
  std::int32_t left_;
};

// Cell (cellRow, cellColumn) of a sheet or mask of at least 586 × 586
// pixels (CellRowReader sees to it), counted from the picture's top-left.
[[nodiscard]] inline CellView SheetCell(const PixelGrid& grid, int cellRow, int cellColumn) {
  return {grid, CellBase(grid.Height(), cellRow), CellLeft(cellColumn)};
}

// A sheet or mask open for reading one row of cells at a time: it holds the
// file and the 64 lines of one cell row, not the whole picture.
class CellRowReader {
public:
  // Opens the sheet or mask at path; reads no pixels yet. Raises ErrorInfo
  // 517 "File is not a valid (24-bit) Test of Time units bitmap." with path
  // as source when the file is shorter than 1030242 bytes (before reading
  // it) or its picture is under 586 × 586; ReadBitmap's errors with path as
  // source; the platform's (program title as source, 53 for a missing file)
  // when its length cannot be queried.
  explicit CellRowReader(const std::string& path);

  // Cell (cellRow, cellColumn), counted from the picture's top-left. Reads
  // the lines of cellRow when the cell asked for before was in another row
  // (raising BitmapRows::Read's errors); the view is valid until then.
  [[nodiscard]] CellView Cell(int cellRow, int cellColumn);

private:
  BitmapRows file_;
  PixelGrid lines_; // the 64 lines of cell row row_, bottom one first
  int row_ = -1;
};

} // namespace tamblor

#pragma once

// Words about the sheet that messages and help texts share, made from the
// numbers they speak of.

#include "sheet/SheetGrid.h"

#include <cstddef>
#include <string>

namespace tamblor {

// "64 x 64": a cell's width and height.
inline std::string CellSidesText() {
  return std::to_string(kCellSize) + " x " + std::to_string(kCellSize);
}

// "1024", "768 or 1024", "512, 768 or 1024": heights as a message lists
// them, in the order given.
template <typename Heights>
std::string HeightsText(const Heights& heights) {
  std::string text;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (i > 0) {
      text += i + 1 == heights.size() ? " or " : ", ";
    }
    text += std::to_string(heights[i]);
  }
  return text;
}

} // namespace tamblor

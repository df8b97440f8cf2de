#pragma once

// The main window's layout, the same for every front end: positions and
// sizes in twips, 1/1440 inch (15 twips make a pixel at 96 dots per inch),
// and the captions. Controls inside the frame are placed from the frame's
// top-left corner, all others from the top-left corner of the client area.

#include "sheet/SheetGrid.h"

#include <cstdint>
#include <string>

namespace tamblor::layout {

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

inline constexpr int kTwipsPerInch = 1440;

// twips as pixels at dpi dots per inch, rounded half up.
constexpr int Pixels(int twips, int dpi) {
  const std::int64_t dots = std::int64_t{twips} * dpi;
  return static_cast<int>((2 * dots + kTwipsPerInch) / (std::int64_t{2} * kTwipsPerInch));
}

inline constexpr int kClientWidth = 3864;
inline constexpr int kClientHeight = 5166;

inline constexpr TwipsRect kUnits{120, 120, 3615, 285};
inline constexpr TwipsRect kBrowse{120, 480, 1095, 375};
inline constexpr TwipsRect kOK{1320, 480, 1215, 375};
inline constexpr TwipsRect kExit{2640, 480, 1095, 375};
inline constexpr TwipsRect kShieldFrame{120, 972, 3615, 4095};
inline constexpr TwipsRect kHeightLabel{240, 3675, 1215, 255};
inline constexpr TwipsRect kHeight{1560, 3630, 1095, 315};

// The check box grid inside the frame: a box for each cell of the units
// sheet at a 360-twip pitch, box i in the cell row and column of sprite i.
constexpr TwipsRect CheckBox(int i) {
  constexpr int kOrigin = 240;
  constexpr int kPitch = 360;
  return {kOrigin + kPitch * CellColumnOf(i), kOrigin + kPitch * CellRowOf(i), 255, 375};
}

inline constexpr const char* kBrowseCaption = "Browse...";
inline constexpr const char* kOKCaption = "OK";
inline constexpr const char* kExitCaption = "Exit";
inline constexpr const char* kShieldFrameCaption = "Hide health bar for the following units:";
inline constexpr const char* kHeightCaption = "Unit icon height:";

// What check box i stands for, for its tooltip and its accessible name (the
// boxes have no caption): the unit it hides the health bar of.
inline std::string UnitBoxName(int i) {
  return UnitName(i);
}

} // namespace tamblor::layout

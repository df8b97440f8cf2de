#pragma once

// The project's sample units sheet: simple coloured shapes standing on each
// cell's bottom, three cells left empty, and a mask that marks a stripe of
// the units in cell row 2. Nothing in it is a finding of check: a ring's
// middle is a pale tint, not the key colour, which would vanish inside the
// unit. The same pixels every time, so that every build and the page make
// identical files.

#include "bitmap/Bitmap.h"

namespace tamblor {

// The sample sheet's file name; its mask's is the mask rule's for it.
inline constexpr const char* kSampleSheetName = "units.bmp";

struct SampleSheet {
  PixelGrid sheet; // kSheetSide × kSheetSide, black grid lines on white
  PixelGrid mask;  // the same size: white where the mask flag is set
};

// Returns a new sample sheet and its mask.
SampleSheet DrawSampleSheet();

} // namespace tamblor

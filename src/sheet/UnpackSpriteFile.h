#pragma once

// The way back from a sprite file to a units sheet: the sheet, its mask and
// the conversion's options that turn them into the same sprites again.
//
// What comes back: for every sprite file the conversion writes, converting
// the sheet and mask with the options gives the same bytes; for any other
// file it can represent, a file that the preview draws the same.

#include "bitmap/Bitmap.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFile.h"

#include <optional>
#include <string>
#include <vector>

namespace tamblor {

// What fills every cell, so the conversion takes it as the cell's key colour
// (the cell's top-left pixel) and makes it transparent: magenta.
inline constexpr Rgb24 kUnpackKeyColour = kMagenta;
// The grid lines of the sheet and of the mask: neither a key nor a mark.
inline constexpr Rgb24 kUnpackLineColour{.blue = 128, .green = 128, .red = 128};
// Mask pixels: white where a word has the mask flag, black elsewhere.
inline constexpr Rgb24 kUnpackMarked{.blue = 255, .green = 255, .red = 255};
inline constexpr Rgb24 kUnpackUnmarked{.blue = 0, .green = 0, .red = 0};

enum class UnpackProblemKind {
  SpriteCount,   // the file does not hold 81 sprites
  OutsideCell,   // drawn words where a 64 × 64 cell has no pixel
  DrawnKeyPixel, // a drawn word other than 0xFC1F on the cell's top-left pixel
  NotIconHeight, // taller than 64 lines, yet not one of kIconHeights
  MixedHeights,  // hidden health bars of different heights
};

struct UnpackProblem {
  UnpackProblemKind kind = UnpackProblemKind::SpriteCount;
  int sprite = -1;  // the sprite's index; -1 for the file as a whole
  std::string text; // one line for the modder, naming the sprite and its cell
};

struct UnpackedSheet {
  PixelGrid sheet;               // 586 × 586
  std::optional<PixelGrid> mask; // 586 × 586, only when some word has the mask flag
  GenerationOptions options;     // iconHeight stays 768 unless a health bar is hidden
};

struct UnpackResult {
  std::optional<UnpackedSheet> unpacked; // set exactly when problems is empty
  std::vector<UnpackProblem> problems;   // every one found, in sprite order
};

// Places each word of each of the 81 sprites where the preview draws it
// (SpritePlacement.h) into a sheet whose cells are kUnpackKeyColour and whose
// lines are kUnpackLineColour. A word becomes the colour that packs back to
// it (WordColour); the transparent word 0x7C1F and pixels without a word stay
// the key colour. A word with the mask flag also turns its mask pixel
// kUnpackMarked. A sprite taller than 64 lines has its health bar hidden: all
// such sprites must share one of kIconHeights, which becomes the options'
// icon height. Returns the sheet, or every problem that keeps the file from
// being represented (UnpackProblemKind). Pure; throws only std::bad_alloc.
UnpackResult UnpackSpriteFile(const SpriteFile& spriteFile);

// A units sheet to draw on: every cell kUnpackKeyColour between lines of
// kUnpackLineColour. Converts into 81 empty sprites.
PixelGrid BlankSheet();

// A mask that marks nothing: every cell kUnpackUnmarked between lines of
// kUnpackLineColour. Converting with it gives what converting without one does.
PixelGrid BlankMask();

} // namespace tamblor

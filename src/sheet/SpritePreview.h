#pragma once

// Drawing the sprites of a sprite file as a units sheet, the way the game
// places their pixels, so a modder can compare the two at a glance.

#include "sheet/SheetGrid.h"
#include "spritefile/SpriteFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tamblor {

// An RGB picture, top row first, three bytes (red, green, blue) per pixel.
struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels; // width × height × 3

  [[nodiscard]] std::array<std::uint8_t, 3> At(std::int32_t x, std::int32_t y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x));
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

inline constexpr std::int32_t kPreviewSide = kSheetSide; // laid out like the sheet
inline constexpr int kMaxPreviewScale = 8;
inline constexpr Rgb kPreviewLine{64, 64, 64};     // the lines around the cells
inline constexpr Rgb kCheckerLight{238, 238, 238}; // nothing shown: checkerboard of 8 × 8
inline constexpr Rgb kCheckerDark{204, 204, 204};  // squares, light at a cell's top-left;
                                                   // white pixels stand out on both
inline constexpr std::int32_t kCheckerSquare = 8;
inline constexpr Rgb kMaskTint{0, 255, 0};     // --show-mask: half this, half the pixel
inline constexpr Rgb kTallMarker{255, 128, 0}; // corner of a sprite taller than 64
inline constexpr std::int32_t kTallMarkerSize = 6;

struct PreviewOptions {
  int scale = 1;         // 1 to kMaxPreviewScale: every sheet pixel becomes scale × scale
  bool showMask = false; // tint words with the mask flag
};

// Draws sprite i (i < 81) into cell row i div 9, column i mod 9 of a
// 586 × 586 sheet (times scale): 64 × 64 cells at (CellLeft(column),
// CellTop(row)) between lines of kPreviewLine. Row r of a sprite is its line
// top + r and word j of a row its column offset / 2 + j, as the game places
// them (SpritePlacement.h). A sprite taller than 64 lines (a hidden health
// bar) shows its bottom 64 lines, with a kTallMarker triangle in the cell's
// top-right corner. What falls outside the cell is left out. Cell pixels
// without a word, and the transparent word 0x7C1F itself, show the
// checkerboard; other words show their colour expanded to 8 bits, mixed half
// and half with kMaskTint when showMask is set and the word has the mask
// flag. Sprites past the 81st are not drawn; cells without a sprite show the
// checkerboard.
// Returns a new picture; throws std::invalid_argument for a scale outside
// 1 to kMaxPreviewScale. A scale above 1 holds the whole enlarged picture
// (66 MB at 8): the preview command draws at 1 and lets EncodePng widen the
// rows as it writes them.
RgbImage RenderPreview(const SpriteFile& spriteFile, const PreviewOptions& options = {});

// Row y of image with every pixel repeated scale times: the first
// 3 × width × scale bytes of row. Throws nothing.
void WidenRow(const RgbImage& image, std::int32_t y, int scale, std::span<std::uint8_t> row);

} // namespace tamblor

/*
 * Renders the preview in three steps. RenderPreview checks the scale and paints grid lines and a
 * checkerboard over a whole sheet-sized Canvas. It then draws each sprite over its own cell, and
 * only then enlarges the result. Painting the background first is what lets undrawn and
 * transparent pixels show the checkerboard. Canvas holds the single RgbImage that all the drawing
 * steps write into.
 */
#include "sheet/SpritePreview.h"

#include "sheet/SpritePlacement.h"

#include <algorithm>
#include <stdexcept>

namespace tamblor {

namespace {

class Canvas {
public:
  explicit Canvas(std::int32_t side)
      : image_{side, side,
               std::vector<std::uint8_t>(3 * static_cast<std::size_t>(side) *
                                         static_cast<std::size_t>(side))} {}

  // Callers keep x and y inside the canvas; Set itself checks nothing.
  void Set(std::int32_t x, std::int32_t y, Rgb colour) {
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
             static_cast<std::size_t>(x));
    image_.pixels[i] = colour[0];
    image_.pixels[i + 1] = colour[1];
    image_.pixels[i + 2] = colour[2];
  }
  [[nodiscard]] const RgbImage& Image() const { return image_; }

private:
  RgbImage image_;
};

Rgb Mix(Rgb a, Rgb b) {
  // The channels are added as int after promotion, so 255 + 255 does not wrap. For example, (200,
  // 10, 0) mixed with kMaskTint gives (100, 132, 0).
  return {static_cast<std::uint8_t>((a[0] + b[0]) / 2),
          static_cast<std::uint8_t>((a[1] + b[1]) / 2),
          static_cast<std::uint8_t>((a[2] + b[2]) / 2)};
}

Rgb Checker(std::int32_t x, std::int32_t y) {
  // Example: (9, 3) gives 1 + 0, which is odd, so the square is dark; (0, 0) is light.
  return ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0 ? kCheckerLight : kCheckerDark;
}

void DrawLinesAndEmptyCells(Canvas& canvas) {
  for (std::int32_t y = 0; y < kPreviewSide; ++y) {
    for (std::int32_t x = 0; x < kPreviewSide; ++x) {
      const bool line = IsGridLine(x) || IsGridLine(y);
      canvas.Set(x, y, line ? kPreviewLine : Checker(PlaceInCell(x), PlaceInCell(y)));
    }
  }
}

void DrawSprite(Canvas& canvas, const SpriteRecord& sprite, int index, bool showMask) {
  const std::int32_t cellX = CellLeft(CellColumnOf(index));
  const std::int32_t cellY = CellTop(CellRowOf(index));
  const bool tall = sprite.height > kCellSize;
  ForEachPlacedWord(sprite, [&](std::int64_t x, std::int64_t y, PixelWord word) {
    // A skipped word leaves the checkerboard that was painted underneath.
    if (!IsInCell(x, y) || word == kTransparentWord) {
      return;
    }
    Rgb colour = WordColour(word);
    if (showMask && HasMaskFlag(word)) {
      colour = Mix(colour, kMaskTint);
    }
    canvas.Set(cellX + static_cast<std::int32_t>(x), cellY + static_cast<std::int32_t>(y), colour);
  });
  // The marker is drawn after the sprite so that it covers the sprite's pixels. Row y spans x from
  // 58 + y to 63, so the triangle has 6 pixels in row 0 down to 1 in row 5.
  if (tall) {
    for (std::int32_t y = 0; y < kTallMarkerSize; ++y) {
      for (std::int32_t x = kCellSize - kTallMarkerSize + y; x < kCellSize; ++x) {
        canvas.Set(cellX + x, cellY + y, kTallMarker);
      }
    }
  }
}

RgbImage Scaled(const RgbImage& image, int scale) {
  if (scale == 1) {
    return image;
  }
  // Each source row is widened once into its first output row, and that row is then copied scale −
  // 1 times. At scale 2, a 586-wide image gives rowBytes = 3516.
  RgbImage scaled{image.width * scale, image.height * scale, {}};
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(scaled.width);
  scaled.pixels.resize(rowBytes * static_cast<std::size_t>(scaled.height));
  auto out = scaled.pixels.begin();
  for (std::int32_t y = 0; y < image.height; ++y) {
    const auto first = out;
    WidenRow(image, y, scale, {&*first, rowBytes});
    out += static_cast<std::ptrdiff_t>(rowBytes);
    for (int copy = 1; copy < scale; ++copy) {
      out = std::copy_n(first, rowBytes, out);
    }
  }
  return scaled;
}

} // namespace

RgbImage RenderPreview(const SpriteFile& spriteFile, const PreviewOptions& options) {
  if (options.scale < 1 || options.scale > kMaxPreviewScale) {
    throw std::invalid_argument("preview scale out of range");
  }
  Canvas canvas(kPreviewSide);
  DrawLinesAndEmptyCells(canvas);
  // Sprites past kSpriteCount are ignored. With fewer sprites, the remaining cells keep the
  // checkerboard.
  const std::size_t shown =
      std::min(spriteFile.sprites.size(), static_cast<std::size_t>(kSpriteCount));
  for (std::size_t i = 0; i < shown; ++i) {
    DrawSprite(canvas, spriteFile.sprites[i], static_cast<int>(i), options.showMask);
  }
  return Scaled(canvas.Image(), options.scale);
}

// The row must hold at least 3 × width × scale bytes, and each pixel's three bytes are written
// scale times in a row.
void WidenRow(const RgbImage& image, std::int32_t y, int scale, std::span<std::uint8_t> row) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto source =
      image.pixels.begin() + static_cast<std::ptrdiff_t>(3 * width * static_cast<std::size_t>(y));
  auto out = row.begin();
  for (std::size_t x = 0; x < width; ++x) {
    for (int copy = 0; copy < scale; ++copy) {
      out = std::copy_n(source + static_cast<std::ptrdiff_t>(3 * x), 3, out);
    }
  }
}

} // namespace tamblor

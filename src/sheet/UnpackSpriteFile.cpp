#include "sheet/UnpackSpriteFile.h"

#include "sheet/SheetGrid.h"
#include "sheet/SheetText.h"
#include "sheet/SpritePlacement.h"

#include <algorithm>
#include <cstdio>

namespace tamblor {

namespace {

// Magenta is a key colour that no drawn pixel uses: Expand5 gives 255 only
// for 31 and 0 only for 0, so the one word whose colour is exactly
// (255, 0, 255) is 0x7C1F, with or without the flag. Without it, it is the
// transparent word, drawn nowhere. With it (0xFC1F) it is magenta on the
// sheet like the key, and still comes back: the conversion turns the key
// colour into magenta before it adds the mask's flag.
constexpr PixelWord kFlaggedMagenta = kTransparentWord | kMaskFlag;

Rgb24 ToRgb24(Rgb colour) {
  return {.blue = colour[2], .green = colour[1], .red = colour[0]};
}

// A 586 × 586 picture: lines of kUnpackLineColour, cells of fill.
PixelGrid SheetFilled(Rgb24 fill) {
  PixelGrid grid(kSheetSide, kSheetSide);
  for (std::int32_t y = 0; y < kSheetSide; ++y) {
    const std::span<Rgb24> row = grid.Row(kSheetSide - 1 - y);
    for (std::int32_t x = 0; x < kSheetSide; ++x) {
      row[static_cast<std::size_t>(x)] = IsGridLine(x) || IsGridLine(y) ? kUnpackLineColour : fill;
    }
  }
  return grid;
}

// Pixel (x, y) of cell (cellRow, cellColumn), both counted from the top-left.
Rgb24& CellPixel(PixelGrid& grid, int sprite, std::int64_t x, std::int64_t y) {
  const std::int32_t sheetY = CellTop(CellRowOf(sprite)) + static_cast<std::int32_t>(y);
  return grid.At(kSheetSide - 1 - sheetY,
                 CellLeft(CellColumnOf(sprite)) + static_cast<std::int32_t>(x));
}

std::string Hex(PixelWord word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
  return text;
}

std::string SpriteName(int sprite) {
  return UnitInMessage(sprite) + ": ";
}

bool IsIconHeight(std::int32_t height) {
  return std::find(kIconHeights.begin(), kIconHeights.end(), height) != kIconHeights.end();
}

class Unpacker {
public:
  explicit Unpacker(const SpriteFile& spriteFile)
      : spriteFile_(spriteFile), sheet_(SheetFilled(kUnpackKeyColour)), mask_(BlankMask()) {}

  UnpackResult Run() {
    const std::size_t count = spriteFile_.sprites.size();
    if (count != kSpriteCount) {
      problems_.push_back({UnpackProblemKind::SpriteCount, -1,
                           "the file holds " + std::to_string(count) +
                               " sprites; a units sheet has cells for exactly " +
                               std::to_string(kSpriteCount)});
    }
    const int hiddenReference = CheckHeights();
    for (std::size_t i = 0; i < std::min<std::size_t>(count, kSpriteCount); ++i) {
      Place(static_cast<int>(i));
    }
    std::stable_sort(
        problems_.begin(), problems_.end(),
        [](const UnpackProblem& a, const UnpackProblem& b) { return a.sprite < b.sprite; });

    UnpackResult result;
    if (!problems_.empty()) {
      result.problems = std::move(problems_);
      return result;
    }
    UnpackedSheet unpacked{std::move(sheet_), std::nullopt, {}};
    if (anyFlag_) {
      unpacked.mask = std::move(mask_);
    }
    if (hiddenReference >= 0) {
      unpacked.options.iconHeight = static_cast<std::int16_t>(
          spriteFile_.sprites[static_cast<std::size_t>(hiddenReference)].height);
    }
    for (int i = 0; i < kSpriteCount; ++i) {
      unpacked.options.hideHealthBar[static_cast<std::size_t>(i)] =
          spriteFile_.sprites[static_cast<std::size_t>(i)].height > kCellSize;
    }
    result.unpacked = std::move(unpacked);
    return result;
  }

private:
  const SpriteRecord& Sprite(int i) const {
    return spriteFile_.sprites[static_cast<std::size_t>(i)];
  }

  void Add(UnpackProblemKind kind, int sprite, const std::string& what) {
    problems_.push_back({kind, sprite, SpriteName(sprite) + what});
  }

  // Every sprite taller than 64 lines has its health bar hidden, and the
  // conversion gives all of those one icon height. Returns the first such
  // sprite of an icon height, the one the others are held to, or -1.
  int CheckHeights() {
    int reference = -1;
    const int count =
        static_cast<int>(std::min<std::size_t>(spriteFile_.sprites.size(), kSpriteCount));
    for (int i = 0; i < count; ++i) {
      const std::int32_t height = Sprite(i).height;
      if (height <= kCellSize) {
        continue;
      }
      if (!IsIconHeight(height)) {
        Add(UnpackProblemKind::NotIconHeight, i,
            std::to_string(height) + " lines tall: a hidden health bar makes a sprite " +
                HeightsText(kIconHeights) + " lines tall, and a sheet cell holds only " +
                std::to_string(kCellSize));
      } else if (reference < 0) {
        reference = i;
      } else if (height != Sprite(reference).height) {
        Add(UnpackProblemKind::MixedHeights, i,
            std::to_string(height) + " lines tall (health bar hidden), but unit " +
                std::to_string(reference) + " is " + std::to_string(Sprite(reference).height) +
                "; convert gives every hidden health bar the same height");
      }
    }
    return reference;
  }

  void Place(int i) {
    const SpriteRecord& sprite = Sprite(i);
    std::int64_t outside = 0;
    std::int64_t firstX = 0;
    std::int64_t firstY = 0;
    ForEachPlacedWord(sprite, [&](std::int64_t x, std::int64_t y, PixelWord word) {
      if (word == kTransparentWord) {
        return; // draws nothing, wherever it is
      }
      if (!IsInCell(x, y)) {
        if (outside++ == 0) {
          firstX = x;
          firstY = y;
        }
        return;
      }
      if (IsKeyPixel(x, y) && word != kFlaggedMagenta) {
        // The sheet's key colour is this pixel's: anything drawn here would
        // turn every pixel of its colour in the cell transparent.
        Add(UnpackProblemKind::DrawnKeyPixel, i,
            "the cell's top-left pixel is drawn (word " + Hex(word) +
                "), but on a sheet that pixel gives the cell's key colour, which turns "
                "transparent; only 0x7C1F or, with the mask flag, 0xFC1F can stand there");
      }
      CellPixel(sheet_, i, x, y) = ToRgb24(WordColour(word));
      if (HasMaskFlag(word)) {
        CellPixel(mask_, i, x, y) = kUnpackMarked;
        anyFlag_ = true;
      }
    });
    if (outside > 0) {
      std::string what =
          std::to_string(outside) + (outside == 1 ? " drawn pixel lies" : " drawn pixels lie") +
          " outside the " + CellSidesText() + " cell, the first at x " + std::to_string(firstX) +
          ", y " + std::to_string(firstY) + " from the cell's top-left corner";
      if (sprite.height > kCellSize) {
        what += " (a sprite with its health bar hidden shows only its bottom " +
                std::to_string(kCellSize) + " lines)";
      }
      Add(UnpackProblemKind::OutsideCell, i, what);
    }
  }

  const SpriteFile& spriteFile_;
  PixelGrid sheet_;
  PixelGrid mask_;
  bool anyFlag_ = false;
  std::vector<UnpackProblem> problems_;
};

} // namespace

UnpackResult UnpackSpriteFile(const SpriteFile& spriteFile) {
  return Unpacker(spriteFile).Run();
}

PixelGrid BlankSheet() {
  return SheetFilled(kUnpackKeyColour);
}

PixelGrid BlankMask() {
  return SheetFilled(kUnpackUnmarked);
}

} // namespace tamblor

#include "CommandCorpus.h"

#include "CommandInputs.h"
#include "CorpusFile.h"
#include "SpriteFileCorpus.h"
#include "sheet/SheetGrid.h"
#include "spritefile/PixelWord.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamblor::corpus {

namespace {

// 15-bit colour from 5-bit parts.
PixelWord Word(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return static_cast<PixelWord>((red << 10U) | (green << 5U) | blue);
}

constexpr std::int32_t kMarkedColumn = 29;
constexpr std::int32_t kMarkedLine = 29;
constexpr PixelWord kMarkFlag = 0x8000;

// Lines 20 to 38, columns 24 to 34: red grows to the right, blue
// downward, green with the cell's index.
SpriteRecord ShadedBlock(int index) {
  constexpr std::int32_t kLeft = 24;
  constexpr std::int32_t kRight = 35;
  constexpr std::int32_t kTop = 20;
  constexpr std::int32_t kBottom = 39;
  std::vector<SpriteRow> rows;
  for (std::int32_t line = kTop; line < kBottom; ++line) {
    SpriteRow row{2 * kLeft, 2 * (kRight - kLeft), {}};
    for (std::int32_t column = kLeft; column < kRight; ++column) {
      PixelWord word = Word(static_cast<std::uint32_t>(5 * (column + 1)) >> 3U,
                            static_cast<std::uint32_t>(3 * index) >> 3U,
                            static_cast<std::uint32_t>(4 * (line + 1)) >> 3U);
      if (column == kMarkedColumn && line == kMarkedLine) {
        word |= kMarkFlag;
      }
      row.pixels.push_back(word);
    }
    rows.push_back(row);
  }
  return RecordWithRows(kLeft, kTop, kRight, kBottom, std::move(rows));
}

// Only the marked pixel, in the key colour (magenta) with the mask's flag.
SpriteRecord MarkedKeyPixel() {
  SpriteRecord sprite;
  sprite.width = kCellSize;
  sprite.height = kCellSize;
  sprite.left = kMarkedColumn;
  sprite.top = kMarkedLine;
  sprite.right = kMarkedColumn + 1;
  sprite.bottom = kMarkedLine + 1;
  sprite.rows = {
      SpriteRow{2 * kMarkedColumn, 2, {static_cast<PixelWord>(Word(31, 0, 31) | kMarkFlag)}}};
  sprite.dataSize = kTrailerSize + kRowHeaderSize + 2;
  return sprite;
}

// A 64 × 64 unit on magenta: a 24 × 32 block from (20, 16) whose red grows
// to the right and blue downward.
test::Picture UnitPicture() {
  test::Picture picture(kCellSize, kCellSize, Rgb24{.blue = 255, .green = 0, .red = 255});
  for (std::int32_t y = 16; y < 48; ++y) {
    for (std::int32_t x = 20; x < 44; ++x) {
      picture.At(x, y) = Rgb24{.blue = static_cast<std::uint8_t>(4 * y),
                               .green = 90,
                               .red = static_cast<std::uint8_t>(4 * x)};
    }
  }
  return picture;
}

// Its mask: column 30 marked from top to bottom.
test::Picture UnitMask() {
  test::Picture mask(kCellSize, kCellSize, test::kBlack);
  for (std::int32_t y = 0; y < kCellSize; ++y) {
    mask.At(30, y) = test::kWhite;
  }
  return mask;
}

// The bitmap file of picture with biSizeImage, the rows' bytes, given as
// most editors give it.
Bytes AsEditorsSaveIt(const test::Picture& picture) {
  Bytes bytes = test::EncodeBitmap(picture);
  test::PutInt32(bytes, 34, static_cast<std::int32_t>(bytes.size() - kBitmapHeaderSize));
  return bytes;
}

} // namespace

SpriteFile BlankFile() {
  return WithCompleteTable(std::vector<SpriteRecord>(kSpriteCount, test::EmptyRecord()));
}

SpriteFile DrawnFile() {
  std::vector<SpriteRecord> sprites;
  sprites.reserve(kSpriteCount);
  for (int i = 0; i < kSpriteCount; ++i) {
    sprites.push_back(i == 0 || i == 10 || i == 40 || i == 80 ? ShadedBlock(i) : MarkedKeyPixel());
  }
  return WithCompleteTable(std::move(sprites));
}

std::vector<CorpusFile> CommandCorpus() {
  using fuzz::JoinInput;
  const Bytes blank = SerializeSpriteFile(BlankFile());
  const Bytes drawn = SerializeSpriteFile(DrawnFile());
  const Bytes twoRecords = SerializeSpriteFile(TwoRecordsFile());
  const Bytes overlapping = SerializeSpriteFile(OverlappingRecordsFile());
  const Bytes picture = AsEditorsSaveIt(UnitPicture());
  const Bytes mask = AsEditorsSaveIt(UnitMask());
  const Bytes none;
  // unpack's first byte: 1 --force, 2 a file at the mask's name.
  // replace's: the index, then the options (bits 0–1 1 --hide, 2 --show;
  // bits 2–4 the height's place in the list, 1 to 6).
  // The page's: the command (1 replace, 2 unpack, 3 view), then its own.
  return {
      {"inspect_json/blank", blank},
      {"inspect_json/drawn", drawn},
      {"inspect_json/valid-two-records", twoRecords},
      {"inspect_json/records-overlap", overlapping},
      {"unpack/blank", JoinInput({0}, {blank})},
      {"unpack/blank-file-at-mask-name", JoinInput({2}, {blank})},
      {"unpack/damaged-table", JoinInput({1}, {overlapping})},
      {"unpack/drawn-masked", JoinInput({0}, {drawn})},
      {"unpack/drawn-force-over-mask", JoinInput({3}, {drawn})},
      {"replace/picture-and-mask", JoinInput({4, 0}, {drawn, picture, mask})},
      {"replace/show", JoinInput({10, 2}, {drawn, picture, none})},
      {"replace/hide-at-832", JoinInput({80, 1 | (4U << 2U)}, {blank, picture, none})},
      {"replace/damaged-sprite-file", JoinInput({0, 0}, {overlapping, picture, none})},
      // The picture's first 100 bytes as its mask.
      {"replace/mask-of-another-size",
       JoinInput({0, 0}, {blank, picture, Truncated(picture, 100)})},
      {"page/replace", JoinInput({1, 7, 2}, {drawn, picture, mask})},
      {"page/unpack", JoinInput({2}, {drawn})},
      {"page/view-damaged", JoinInput({3, 0}, {overlapping})},
      {"page/view-sprite-file", JoinInput({3, 1}, {drawn})},
  };
}

} // namespace tamblor::corpus

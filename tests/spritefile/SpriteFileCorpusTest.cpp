// Replays every committed sprite file under tests/corpus/spritefile through
// the reader and, for what it accepts, the inspection and the preview:
// malformed and edge-case files, and inputs the fuzzer once found, so that
// what was fixed stays fixed.

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/LittleEndian.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileInspection.h"
#include "spritefile/SpriteFileReader.h"
#include "support/BitmapWriter.h"
#include "support/CorpusFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

// Corpus files sit in the spritefile subfolder of the folder named by the TAMBLOR_CORPUS_DIR
// macro.
std::string Folder() {
  return std::string(TAMBLOR_CORPUS_DIR) + "/spritefile";
}

// Returns 64 bits, so every sum of positions and sizes the callers build from it stays in 64 bits
// and cannot overflow.
std::int64_t Int32At(const Bytes& bytes, std::int64_t position) {
  return test::GetInt32(bytes, static_cast<std::size_t>(position));
}

// Touching the second byte with at() first makes a word that runs past the end throw
// std::out_of_range and fail the test. The fixed-size span formed next does not check its bounds
// itself.
std::uint16_t WordAt(const Bytes& bytes, std::int64_t position) {
  (void)bytes.at(static_cast<std::size_t>(position) + 1);
  return LoadU16LE(std::span(bytes).subspan(static_cast<std::size_t>(position)).first<2>());
}

// at() likewise turns a position past the end into an exception rather than a read outside the
// vector.
std::uint8_t ByteAt(const Bytes& bytes, std::int64_t position) {
  return std::to_integer<std::uint8_t>(bytes.at(static_cast<std::size_t>(position)));
}

// Holds an accepted model to the file's bytes: the header words and table as
// stored, and each record's fields, rows and trailer read from where its
// group's first entry points, inside the file and after the record before.
void ExpectModelHoldsTheBytes(const SpriteFile& model, const Bytes& bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  // The three header words take twelve bytes; fewer would make the reads below throw.
  ASSERT_GE(length, 12);
  EXPECT_EQ(model.indexStart, Int32At(bytes, 0));
  // ASSERT rather than EXPECT for tableStart and dataStart, because every later position is
  // derived from them.
  ASSERT_EQ(model.tableStart, Int32At(bytes, 4));
  ASSERT_EQ(model.dataStart, Int32At(bytes, 8));
  ASSERT_LE(model.tableStart, model.dataStart);
  ASSERT_LE(model.dataStart, length);
  // Every four bytes between tableStart and dataStart are one entry; for the worked example (1636
  // - 12) / 4 = 406. The subtraction is done in 64 bits.
  ASSERT_EQ(static_cast<std::int64_t>(model.offsets.size()),
            (std::int64_t{model.dataStart} - model.tableStart) / 4);
  ASSERT_FALSE(model.offsets.empty());
  for (std::size_t j = 0; j < model.offsets.size(); ++j) {
    ASSERT_EQ(model.offsets[j], Int32At(bytes, model.tableStart + 4 * static_cast<std::int64_t>(j)))
        << "entry " << j;
  }
  // The closing entry added to dataStart lands exactly on the file's end: 1636 + 4483 = 6119 for
  // the worked example.
  EXPECT_EQ(std::int64_t{model.dataStart} + model.offsets.back(), length);
  // Five entries per record plus the closing one, so 81 records give 406 entries.
  ASSERT_EQ(5 * model.sprites.size() + 1, model.offsets.size());

  std::int64_t previousEnd = model.dataStart;
  for (std::size_t k = 0; k < model.sprites.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    const SpriteRecord& sprite = model.sprites[k];
    // Only the first entry of each group locates its record; the other four are not compared here.
    const std::int64_t start = std::int64_t{model.dataStart} + model.offsets[5 * k];
    // Gaps between records pass, but overlap or a record placed before its predecessor does not.
    ASSERT_GE(start, previousEnd);
    ASSERT_GE(sprite.dataSize, kTrailerSize);
    // A record is its fixed part followed by dataSize bytes of rows and trailer. For record 0 of
    // the worked example: start 1636, 45 fixed bytes, dataSize 38, so end 1719, where record 1
    // begins.
    const std::int64_t end = start + kRecordFixedSize + sprite.dataSize;
    ASSERT_LE(end, length);
    for (std::size_t i = 0; i < sprite.reserved.size(); ++i) {
      EXPECT_EQ(sprite.reserved[i], ByteAt(bytes, start + static_cast<std::int64_t>(i)));
    }
    EXPECT_EQ(sprite.width, Int32At(bytes, start + 16));
    EXPECT_EQ(sprite.height, Int32At(bytes, start + 20));
    EXPECT_EQ(sprite.left, Int32At(bytes, start + 24));
    EXPECT_EQ(sprite.top, Int32At(bytes, start + 28));
    EXPECT_EQ(sprite.right, Int32At(bytes, start + 32));
    EXPECT_EQ(sprite.bottom, Int32At(bytes, start + 36));
    EXPECT_EQ(sprite.tag, ByteAt(bytes, start + 40));
    EXPECT_EQ(sprite.dataSize, Int32At(bytes, start + 41));
    // The trailer is always the last kTrailerSize bytes before end, whatever unused bytes lie
    // between the rows and it.
    for (std::size_t i = 0; i < sprite.trailer.size(); ++i) {
      EXPECT_EQ(sprite.trailer[i],
                ByteAt(bytes, end - kTrailerSize + static_cast<std::int64_t>(i)));
    }
    // A dataSize of just the trailer means no rows, whatever top and bottom say; otherwise there
    // is one row per line from top to bottom.
    if (sprite.dataSize == kTrailerSize) {
      EXPECT_TRUE(sprite.rows.empty());
    } else {
      EXPECT_EQ(static_cast<std::int64_t>(sprite.rows.size()),
                std::int64_t{sprite.bottom} - sprite.top);
    }
    std::int64_t position = start + kRecordFixedSize;
    for (const SpriteRow& row : sprite.rows) {
      // Each row's header and words must end at or before the trailer. Leftover bytes after the
      // last row are allowed and not checked.
      ASSERT_LE(position + kRowHeaderSize + row.length, end - kTrailerSize);
      EXPECT_EQ(row.offset, Int32At(bytes, position));
      ASSERT_EQ(row.length, Int32At(bytes, position + 4));
      // length counts bytes, two per word: row 0 of the worked example holds 4 words and has
      // length 8.
      ASSERT_EQ(2 * static_cast<std::int64_t>(row.pixels.size()), row.length);
      position += kRowHeaderSize;
      for (const PixelWord word : row.pixels) {
        EXPECT_EQ(word, WordAt(bytes, position));
        position += 2;
      }
    }
    // The next record may start no earlier than this record's end.
    previousEnd = end;
  }
}

// Compares the inspection's counts and per-record positions and row counts with the model, then
// requires each failure to name -1 (the file) or a record index, and the checks to come in exactly
// this order of nine names.
void ExpectInspectionSummarises(const SpriteFileInspection& inspection, const SpriteFile& model,
                                std::int64_t length) {
  EXPECT_EQ(inspection.fileLength, length);
  EXPECT_EQ(inspection.entries, model.offsets.size());
  EXPECT_EQ(inspection.groups, model.sprites.size());
  ASSERT_EQ(inspection.sprites.size(), model.sprites.size());
  for (std::size_t k = 0; k < model.sprites.size(); ++k) {
    EXPECT_EQ(inspection.sprites[k].position, std::int64_t{model.dataStart} + model.offsets[5 * k]);
    EXPECT_EQ(inspection.sprites[k].rows, model.sprites[k].rows.size());
  }
  std::vector<std::string> names;
  for (const InvariantCheck& check : inspection.checks) {
    names.push_back(check.name);
    for (const CheckFailure& failure : check.failures) {
      EXPECT_GE(failure.sprite, -1) << check.name;
      EXPECT_LT(failure.sprite, static_cast<int>(model.sprites.size())) << check.name;
    }
  }
  // The vector comparison is element by element, so the order of the checks is part of what is
  // tested.
  EXPECT_EQ(names, (std::vector<std::string>{"count", "groups", "positions", "closing", "tag",
                                             "dataSize", "rowCount", "bounds", "rowSpans"}));
}

// Whatever a record's bounds and rows say, it draws only inside its cell:
// the lines between the cells stay as they are.
void ExpectPreviewKeepsTheLines(const RgbImage& preview) {
  // The preview's size is fixed, independent of the records, at three bytes per pixel.
  ASSERT_EQ(preview.width, kPreviewSide);
  ASSERT_EQ(preview.height, kPreviewSide);
  ASSERT_EQ(preview.pixels.size(), 3U * kPreviewSide * kPreviewSide);
  // Grid lines lie every 65 pixels; calling At with the arguments both ways tests each one as a
  // row and as a column.
  for (std::int32_t line = 0; line < kPreviewSide; line += 65) {
    for (std::int32_t along = 0; along < kPreviewSide; ++along) {
      if (preview.At(line, along) != kPreviewLine || preview.At(along, line) != kPreviewLine) {
        ADD_FAILURE() << "the line at " << line << " is drawn over at " << along;
        // Stops at the first overdrawn pixel, so a broken preview is reported once rather than
        // along the whole line.
        return;
      }
    }
  }
}

// With a missing or empty folder, the parameterised suite below would run no cases at all; this
// test fails instead.
TEST(SpriteFileCorpusTest, FolderHoldsFiles) {
  ASSERT_TRUE(std::filesystem::is_directory(Folder())) << Folder();
  EXPECT_FALSE(test::CorpusFiles(Folder()).empty()) << Folder();
}

class SpriteFileCorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(SpriteFileCorpusReplay, IsRefusedOrReadInspectedAndPreviewed) {
  // The test reads the raw bytes itself and lets ReadSpriteFile read the same path, so the model
  // is held against what is on disk.
  const std::string path = Folder() + "/" + GetParam();
  const Bytes bytes = test::ReadBytes(path);
  // optional because the model can only be assigned inside the try.
  std::optional<SpriteFile> model;
  try {
    // Any exception other than ErrorInfo escapes this handler, and gtest reports it as a failure
    // of the case.
    model = ReadSpriteFile(path);
  } catch (const ErrorInfo& error) {
    // The file can be read: only the tool's own refusal is right.
    EXPECT_EQ(error.Number(), errors::kInvalidSpriteFile) << error.Description();
    EXPECT_EQ(error.Source(), path);
    EXPECT_EQ(error.Description(), "Invalid sprite file");
    // A refused file ends the case; inspection and preview need a model.
    return;
  }
  {
    SCOPED_TRACE("model against the bytes");
    ExpectModelHoldsTheBytes(*model, bytes);
  }
  {
    SCOPED_TRACE("inspection");
    ExpectInspectionSummarises(InspectSpriteFile(*model), *model,
                               static_cast<std::int64_t>(bytes.size()));
  }
  // Both render modes must leave the grid intact; scale 1 keeps the image at kPreviewSide.
  for (const bool showMask : {false, true}) {
    SCOPED_TRACE(showMask ? "preview with the mask" : "preview");
    ExpectPreviewKeepsTheLines(RenderPreview(*model, {.scale = 1, .showMask = showMask}));
  }
}

// The file list is taken when the suite is registered, before any test runs.
INSTANTIATE_TEST_SUITE_P(Corpus, SpriteFileCorpusReplay,
                         ::testing::ValuesIn(test::CorpusFiles(Folder())),
                         [](const auto& testParam) {
                           // CorpusCaseName turns each file name into the case's name, as gtest
                           // allows only letters, digits and underscores there.
                           return test::CorpusCaseName(testParam.param);
                         });

} // namespace
} // namespace tamblor

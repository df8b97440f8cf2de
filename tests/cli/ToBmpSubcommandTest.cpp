// tamblor-cli to-bmp: its help, its refusals, and a sheet saved by an
// editor as RGBA PNG or as a 32-bit bitmap with alpha giving the very
// bitmap, and Static.spr, of the same sheet saved as 24 bits.

#include "bitmap/Bitmap.h"
#include "bitmap/BitmapWriter.h"
#include "cli/CliRunner.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"
#include "picture/TestPng.h"
#include "sheet/SheetGrid.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::CliRun;
using test::RunTamblorCli;
using Bytes = std::vector<std::byte>;
using test::Alpha;
using test::RgbaPng;

void Store32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFU));
  }
}

// The picture as a 32-bit bitmap with a 124-byte header and alpha bit
// fields, as editors save one with alpha, rows bottom-up.
Bytes Bitmap32(const Alpha& a) {
  constexpr std::uint32_t kHeaders = 14 + 124;
  const auto width = static_cast<std::uint32_t>(a.picture->Width());
  const auto height = static_cast<std::uint32_t>(a.picture->Height());
  Bytes bytes{std::byte{'B'}, std::byte{'M'}};
  Store32(bytes, kHeaders + 4 * width * height);
  Store32(bytes, 0);
  Store32(bytes, kHeaders);
  Store32(bytes, 124);
  Store32(bytes, width);
  Store32(bytes, height);
  Store32(bytes, 1 | (32U << 16U)); // planes, bits per pixel
  Store32(bytes, 3);                // BI_BITFIELDS
  Store32(bytes, 4 * width * height);
  for (const std::uint32_t field :
       {2835U, 2835U, 0U, 0U, 0x00FF0000U, 0x0000FF00U, 0x000000FFU, 0xFF000000U}) {
    Store32(bytes, field);
  }
  bytes.resize(kHeaders); // colour space and the rest: zero
  for (std::int32_t y = a.picture->Height() - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < a.picture->Width(); ++x) {
      const Rgb24 p = a.picture->At(x, y);
      const bool clear = a.transparent(x, y);
      bytes.insert(bytes.end(), {std::byte{clear ? std::uint8_t{9} : p.blue},
                                 std::byte{clear ? std::uint8_t{9} : p.green},
                                 std::byte{clear ? std::uint8_t{9} : p.red},
                                 std::byte{clear ? std::uint8_t{0} : std::uint8_t{255}}});
    }
  }
  return bytes;
}

CliRun ToBmp(const std::string& picture, const std::string& output, bool force = false) {
  std::vector<std::string> args{"to-bmp", picture, output};
  if (force) {
    args.emplace_back("--force");
  }
  return RunTamblorCli(args);
}

// A random sheet with its mask, saved as 24 bits, as RGBA PNG and as a
// 32-bit bitmap: in the last two every pixel of a cell's key colour but
// the corner is transparent, and so is every black pixel of the mask.
// to-bmp gives each the 24-bit bitmap byte for byte, and convert the same
// Static.spr.
TEST(ToBmpSubcommandTest, EditorFormatsGiveTheBitmapAndSpriteFileOf24Bits) {
  const test::RandomSheet random = test::MakeRandomSheet(28, true);
  const test::Picture& sheet = random.sheet.Pixels();
  const test::Picture& mask = *random.mask;
  const Alpha sheetAlpha{&sheet, test::ClearKeyColour(sheet)};
  const Alpha maskAlpha{&mask,
                        [&](std::int32_t x, std::int32_t y) { return mask.At(x, y) == Rgb24{}; }};

  const test::TempFolder folder;
  const std::string original = folder.File("original.bmp");
  test::WriteBitmap(original, sheet);
  test::WriteBitmap(MaskPathFor(original), mask);
  const Bytes expectedSheet = SerializeBitmap(ReadBitmap(original).grid);
  const Bytes expectedMask = SerializeBitmap(ReadBitmap(MaskPathFor(original)).grid);
  ASSERT_EQ(RunTamblorCli({"convert", original}).exitCode, 0);
  const Bytes expectedSprites = test::ReadBytes(folder.File(kOutputFileName));

  struct Format {
    std::string name;
    Bytes (*encode)(const Alpha&);
  };
  for (const Format& format : {Format{"png", RgbaPng}, Format{"bmp32", Bitmap32}}) {
    SCOPED_TRACE(format.name);
    const test::TempFolder made;
    const std::string savedSheet = made.File("saved-sheet." + format.name);
    const std::string savedMask = made.File("saved-mask." + format.name);
    test::WriteBytes(savedSheet, format.encode(sheetAlpha));
    test::WriteBytes(savedMask, format.encode(maskAlpha));
    const std::string units = made.File("units.bmp");
    const CliRun sheetRun = ToBmp(savedSheet, units);
    ASSERT_EQ(sheetRun.exitCode, 0) << sheetRun.err;
    EXPECT_NE(sheetRun.out.find("Wrote " + units + " (586 x 586 pixels, 24 bits)"),
              std::string::npos)
        << sheetRun.out;
    EXPECT_NE(sheetRun.out.find("became the key colour of their cell"), std::string::npos);
    const CliRun maskRun = ToBmp(savedMask, MaskPathFor(units));
    ASSERT_EQ(maskRun.exitCode, 0) << maskRun.err;
    EXPECT_NE(maskRun.out.find("became black (a mask)"), std::string::npos) << maskRun.out;
    EXPECT_EQ(test::ReadBytes(units), expectedSheet);
    EXPECT_EQ(test::ReadBytes(MaskPathFor(units)), expectedMask);
    const CliRun converted = RunTamblorCli({"convert", units});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(test::ReadBytes(made.File(kOutputFileName)), expectedSprites);
  }
}

TEST(ToBmpSubcommandTest, HelpStatesTheTransparencyRule) {
  const CliRun help = RunTamblorCli({"to-bmp", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part :
       {"less than half opaque", "(alpha under 128 of 255)", "top-left pixel",
        "magenta (255, 0, 255)", "64 x 64 pixels is one cell", "on a grid line", "becomes magenta",
        "_mask.bmp", "--mask", "black", "--force", "no gamma"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
}

class ToBmpRefusalTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::WriteBytes(
        picture_,
        test::EncodeTestPng(
            {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .rows = {{0, 255}}}));
  }

  test::TempFolder folder_;
  std::string picture_ = folder_.File("unit.png");
  std::string output_ = folder_.File("unit.bmp");
};

TEST_F(ToBmpRefusalTest, AnExistingFileIsReplacedOnlyWithForce) {
  test::WriteBytes(output_, {std::byte{1}});
  const CliRun refused = ToBmp(picture_, output_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, output_ +
                             " caused an error (#58):\nAlready exists; to-bmp replaces a file only "
                             "when given --force.\n");
  EXPECT_EQ(test::ReadBytes(output_), Bytes{std::byte{1}});
  const CliRun forced = ToBmp(picture_, output_, true);
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out, "Wrote " + output_ + " (2 x 1 pixels, 24 bits) from " + picture_ + ".\n");
  const BitmapImage written = ReadBitmap(output_);
  EXPECT_EQ(written.grid.At(0, 0), Rgb24{});
  EXPECT_EQ(written.grid.At(0, 1), (Rgb24{255, 255, 255}));
}

TEST_F(ToBmpRefusalTest, ABrokenPictureIsNamedWithTheReason) {
  Bytes cut = test::ReadBytes(picture_);
  cut.resize(cut.size() / 2);
  const std::string broken = folder_.File("broken.png");
  test::WriteBytes(broken, cut);
  const CliRun run = ToBmp(broken, output_);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, broken +
                         " caused an error (#521):\nCannot read the picture: the PNG file is cut "
                         "short.\n");
  EXPECT_FALSE(std::filesystem::exists(output_));
}

TEST_F(ToBmpRefusalTest, UsageErrorsShowTheCommandsSynopsis) {
  const CliRun run = RunTamblorCli({"to-bmp", picture_});
  EXPECT_EQ(run.exitCode, kExitUsage);
  EXPECT_NE(run.err.find("Usage: tamblor-cli to-bmp PICTURE OUTPUT.bmp [--mask] [--force]"),
            std::string::npos)
      << run.err;
}

} // namespace
} // namespace tamblor

// The to-bmp command called directly, with a PNG decoder of its own: the
// alpha rule, the choice of decoder, and how the bitmap is written.

#include "command/ToBmpCommand.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BitmapWriter.h"
#include "command/MaskLookup.h"
#include "command/OutputRules.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "sheet/SheetGrid.h"
#include "spritefile/PixelWord.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {

// Lives in namespace tamblor beside Rgb24 so that gtest finds it by argument-dependent lookup and
// prints failing pixels as named channels rather than raw bytes.
static void PrintTo(const Rgb24& pixel, std::ostream* out) {
  *out << "{red " << int{pixel.red} << ", green " << int{pixel.green} << ", blue "
       << int{pixel.blue} << "}";
}

namespace {

using Bytes = std::vector<std::byte>;

// Zero-initialised, so every channel is 0; this is the colour a mask gives transparent pixels in
// the cases below.
constexpr Rgb24 kBlack{};
// kDrawn and kCorner differ in every channel, so a probe can tell a drawn pixel from one keyed to
// the corner.
constexpr Rgb24 kDrawn{.blue = 30, .green = 20, .red = 10};
constexpr Rgb24 kCorner{.blue = 1, .green = 200, .red = 3};

// A picture of width × height pixels, all of colour with alpha.
RgbaPicture Filled(std::int32_t width, std::int32_t height, Rgb24 colour, std::uint8_t alpha) {
  // rgba holds four bytes per pixel in red, green, blue, alpha order, which is why the loop steps
  // by 4.
  RgbaPicture picture = AllocatePicture(width, height);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = colour.red;
    picture.rgba[i + 1] = colour.green;
    picture.rgba[i + 2] = colour.blue;
    picture.rgba[i + 3] = alpha;
  }
  return picture;
}

void Set(RgbaPicture& picture, std::int32_t x, std::int32_t y, Rgb24 colour, std::uint8_t alpha) {
  // At points at the pixel's four bytes, in the same order Filled uses.
  std::uint8_t* p = picture.At(x, y);
  p[0] = colour.red;
  p[1] = colour.green;
  p[2] = colour.blue;
  p[3] = alpha;
}

// One pixel to look at after flattening, with the colour it must have.
struct Probe {
  std::int32_t x;
  std::int32_t y; // from the top
  Rgb24 expected;
};

// transparent is the count FlattenPicture must report; mask chooses black for transparent pixels
// instead of the key colour.
struct FlattenCase {
  std::string name;
  std::function<RgbaPicture()> picture;
  bool mask = false;
  std::vector<Probe> probes;
  std::uint64_t transparent = 0;
};

// Lets gtest name a failing case by its name instead of dumping the picture function.
void PrintTo(const FlattenCase& c, std::ostream* out) {
  *out << c.name;
}

// A sheet drawn in kDrawn everywhere, with cell (2, 3) keyed by an opaque
// kCorner and cell (4, 4) by a transparent corner; transparent pixels in
// both cells and on two grid lines.
RgbaPicture SheetWithHoles() {
  // Five pixels are below opaque alpha: one in cell (2, 3), two in cell (4, 4) including its
  // corner, and one on each of two grid lines, hence the count of 5 in the sheet cases.
  RgbaPicture sheet = Filled(kSheetSide, kSheetSide, kDrawn, 255);
  Set(sheet, CellLeft(3), CellTop(2), kCorner, 255);
  Set(sheet, CellLeft(3) + 10, CellTop(2) + 20, kDrawn, 0);
  Set(sheet, CellLeft(4), CellTop(4), kDrawn, 0);
  // Alpha 100 is still below opaque, so this pixel is counted and keyed like the others.
  Set(sheet, CellLeft(4) + 63, CellTop(4) + 63, kDrawn, 100);
  Set(sheet, kCellPitch, 5, kDrawn, 0);     // a column of the grid
  Set(sheet, 5, 2 * kCellPitch, kDrawn, 0); // a line of the grid
  return sheet;
}

std::vector<FlattenCase> FlattenCases() {
  std::vector<FlattenCase> cases;
  // The corner (0, 0) sets the key: pixels whose alpha is below kOpaqueAlpha take kCorner, while
  // alpha equal to kOpaqueAlpha stays drawn; the count 2 is the pixels at (10, 10) and (11, 10).
  cases.push_back(
      {"UnitPictureKeyedByItsOpaqueCorner",
       [] {
         RgbaPicture p = Filled(kCellSize, kCellSize, kDrawn, 255);
         Set(p, 0, 0, kCorner, 255);
         Set(p, 10, 10, kDrawn, 0);
         Set(p, 11, 10, kDrawn, kOpaqueAlpha - 1);
         Set(p, 12, 10, kDrawn, kOpaqueAlpha);
         return p;
       },
       false,
       {{0, 0, kCorner}, {10, 10, kCorner}, {11, 10, kCorner}, {12, 10, kDrawn}, {63, 63, kDrawn}},
       2});
  // With a transparent corner there is no colour to key with, so the corner and the other
  // transparent pixel both become magenta; the corner is among the 2 counted.
  cases.push_back({"UnitPictureWithATransparentCornerGoesMagenta",
                   [] {
                     RgbaPicture p = Filled(kCellSize, kCellSize, kDrawn, 255);
                     Set(p, 0, 0, kCorner, 0);
                     Set(p, 40, 50, kDrawn, 0);
                     return p;
                   },
                   false,
                   {{0, 0, kMagenta}, {40, 50, kMagenta}, {1, 0, kDrawn}},
                   2});
  // Each cell is keyed by its own corner: a hole in cell (2, 3) takes kCorner, cell (4, 4) goes
  // magenta, and pixels on grid lines go magenta too, as no cell owns them.
  cases.push_back({"SheetCellsTakeTheirOwnCorner",
                   SheetWithHoles,
                   false,
                   {{CellLeft(3), CellTop(2), kCorner},
                    {CellLeft(3) + 10, CellTop(2) + 20, kCorner},
                    {CellLeft(4), CellTop(4), kMagenta},
                    {CellLeft(4) + 63, CellTop(4) + 63, kMagenta},
                    {kCellPitch, 5, kMagenta},
                    {5, 2 * kCellPitch, kMagenta},
                    {6, 2 * kCellPitch, kDrawn}},
                   5});
  // With a mask every transparent pixel becomes black, wherever it is, while opaque pixels such as
  // the kCorner corner keep their colour.
  cases.push_back({"MaskMakesEveryTransparentPixelBlack",
                   SheetWithHoles,
                   true,
                   {{CellLeft(3), CellTop(2), kCorner},
                    {CellLeft(3) + 10, CellTop(2) + 20, kBlack},
                    {CellLeft(4), CellTop(4), kBlack},
                    {kCellPitch, 5, kBlack},
                    {5, 2 * kCellPitch, kBlack},
                    {6, 2 * kCellPitch, kDrawn}},
                   5});
  // A picture two cells and one grid line wide and one cell high is still split by the sheet's
  // grid; the pixel on the top grid line goes magenta, and the hole in cell (0, 1) takes that
  // cell's opaque corner.
  cases.push_back({"OtherSizesAreLaidOutAsASheet",
                   [] {
                     RgbaPicture p = Filled(2 * kCellPitch + 1, kCellSize, kDrawn, 255);
                     Set(p, CellLeft(1), 0, kCorner, 0); // on the top grid line
                     Set(p, CellLeft(1), CellTop(0), kCorner, 255);
                     Set(p, CellLeft(1) + 5, CellTop(0) + 5, kDrawn, 0);
                     return p;
                   },
                   false,
                   {{CellLeft(1), 0, kMagenta}, {CellLeft(1) + 5, CellTop(0) + 5, kCorner}},
                   2});
  return cases;
}

class FlattenPictureTest : public testing::TestWithParam<FlattenCase> {};

// Probes count y from the top, while the grid stores row 0 at the bottom, so y maps to row height
// - 1 - y; in a picture 10 high, y 0 is row 9.
TEST_P(FlattenPictureTest, AppliesTheAlphaRule) {
  const FlattenCase& c = GetParam();
  const RgbaPicture picture = c.picture();
  std::uint64_t transparent = 0;
  const PixelGrid grid = FlattenPicture(picture, c.mask, &transparent);
  ASSERT_EQ(grid.Width(), picture.width);
  ASSERT_EQ(grid.Height(), picture.height);
  for (const Probe& probe : c.probes) {
    SCOPED_TRACE(std::to_string(probe.x) + ", " + std::to_string(probe.y));
    // Stored row 0 is the bottom row.
    EXPECT_EQ(grid.At(picture.height - 1 - probe.y, probe.x), probe.expected);
  }
  EXPECT_EQ(transparent, c.transparent);
}

// The lambda gives each instance its case's name as the test name.
INSTANTIATE_TEST_SUITE_P(Pictures, FlattenPictureTest, testing::ValuesIn(FlattenCases()),
                         [](const auto& testParam) { return testParam.param.name; });

// The name must end in kMaskSuffix, in any letter case, with something before it: a hyphen instead
// of the underscore, no stem, or a further extension all fail.
TEST(ToBmpNames, AMaskIsNamedLikeOneInAnyLetterCase) {
  EXPECT_TRUE(IsMaskName("units_mask.bmp"));
  EXPECT_TRUE(IsMaskName("/mods/Units_MASK.BMP"));
  EXPECT_TRUE(IsMaskName(std::string("a") + kMaskSuffix));
  EXPECT_FALSE(IsMaskName("units.bmp"));
  EXPECT_FALSE(IsMaskName("units-mask.bmp"));
  EXPECT_FALSE(IsMaskName("mask.bmp"));
  EXPECT_FALSE(IsMaskName("units_mask.bmp.bak"));
}

// The signature comes first and the given bytes follow, so the first of them is byte 8, which
// FakePng reads.
Bytes PngSignatureAnd(std::initializer_list<std::uint8_t> rest) {
  Bytes bytes;
  for (const std::uint8_t b : kPngSignature) {
    bytes.push_back(std::byte{b});
  }
  for (const std::uint8_t b : rest) {
    bytes.push_back(std::byte{b});
  }
  return bytes;
}

// Stands in for libpng: a 1 × 1 picture of the byte after the signature.
RgbaPicture FakePng(std::span<const std::byte> bytes) {
  RgbaPicture picture = AllocatePicture(1, 1);
  picture.rgba = {std::to_integer<std::uint8_t>(bytes[8]), 0, 0, 255};
  return picture;
}

// The decoder is chosen by the file's first bytes, not its name: a PNG signature goes to the
// decoder passed in, while bitmap bytes are read directly and give kCorner back. No bytes, a GIF
// header, or seven bytes, too few for the eight-byte signature, are all refused with
// kUnreadablePicture.
TEST(DecodePictureTest, ChoosesTheDecoderByTheFirstBytes) {
  const RgbaPicture png = DecodePicture(PngSignatureAnd({77}), FakePng);
  EXPECT_EQ(png.rgba, (std::vector<std::uint8_t>{77, 0, 0, 255}));
  test::Picture pixels(1, 1, kCorner);
  const RgbaPicture bmp = DecodePicture(test::EncodeBitmap(pixels), FakePng);
  EXPECT_EQ(bmp.rgba, (std::vector<std::uint8_t>{kCorner.red, kCorner.green, kCorner.blue, 255}));
  for (const Bytes& other :
       {Bytes{}, Bytes{std::byte{'G'}, std::byte{'I'}, std::byte{'F'}}, Bytes(7, std::byte{137})}) {
    try {
      (void)DecodePicture(other, FakePng);
      ADD_FAILURE() << "decoded";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), errors::kUnreadablePicture);
      EXPECT_EQ(error.Description(),
                std::string(kUnreadablePictureText) + "it is neither a PNG nor a bitmap file.");
    }
  }
}

// Each test reads drawn.bmp, a 24-bit sheet with one pixel set, and compares what to-bmp writes
// with that bitmap read and serialised again.
class WriteToBmpTest : public ::testing::Test {
protected:
  // The picture is a 24-bit sheet, which to-bmp must give back pixel for
  // pixel, in the bytes SerializeBitmap writes.
  void SetUp() override {
    test::UnitsSheet sheet;
    sheet.Cell(7, 5, 5) = kCorner;
    test::WriteBitmap(picturePath_, sheet.Pixels());
  }

  Bytes Expected() const { return SerializeBitmap(ReadBitmap(picturePath_).grid); }

  // Returns the ErrorInfo that WriteToBmp throws; if nothing is thrown, the test fails and an
  // empty error comes back so checks can still run.
  ErrorInfo Failure(const std::string& picture, const std::string& output,
                    const ToBmpOptions& options = {}) const {
    try {
      (void)WriteToBmp(picture, output, options, FakePng);
    } catch (const ErrorInfo& error) {
      return error;
    }
    ADD_FAILURE() << "written";
    return {0, "", ""};
  }

  test::TempFolder folder_;
  // Members are initialised in declaration order, so folder_ must stay declared before the paths
  // built from it.
  std::string picturePath_ = folder_.File("drawn.bmp");
  std::string outputPath_ = folder_.File("units.bmp");
};

TEST_F(WriteToBmpTest, WritesTheBitmapThatTheReaderTakes) {
  // The sheet is fully opaque, so no pixel is counted as transparent, and nothing marks the output
  // as a mask.
  const ToBmpOutcome outcome = WriteToBmp(picturePath_, outputPath_, {}, FakePng);
  EXPECT_EQ(outcome.width, kSheetSide);
  EXPECT_EQ(outcome.height, kSheetSide);
  EXPECT_FALSE(outcome.mask);
  EXPECT_EQ(outcome.transparentPixels, 0U);
  EXPECT_EQ(test::ReadBytes(outputPath_), Expected());
  // Only the input and the output are in the folder, so nothing else was left behind.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"drawn.bmp", "units.bmp"}));
}

// Without force the taken name is refused with the to-bmp text and the old byte survives; with
// force it is replaced. The last call writes over its own input, which works because the picture
// is read before anything is written.
TEST_F(WriteToBmpTest, ReplacesATakenNameOnlyWithForce) {
  const Bytes old{std::byte{9}};
  test::WriteBytes(outputPath_, old);
  const ErrorInfo refused = Failure(picturePath_, outputPath_);
  EXPECT_EQ(refused.Number(), platform_errors::kFileExists);
  EXPECT_EQ(refused.Source(), outputPath_);
  EXPECT_EQ(refused.Description(), ExistsWithoutForceText("to-bmp"));
  EXPECT_EQ(test::ReadBytes(outputPath_), old);

  (void)WriteToBmp(picturePath_, outputPath_, {.force = true}, FakePng);
  EXPECT_EQ(test::ReadBytes(outputPath_), Expected());
  // The picture itself, once read, may be replaced by its own 24-bit bitmap.
  (void)WriteToBmp(picturePath_, picturePath_, {.force = true}, FakePng);
  EXPECT_EQ(test::ReadBytes(picturePath_), Expected());
}

// Force does not let a folder at the output name be replaced; it fails as a path access error
// naming the output.
TEST_F(WriteToBmpTest, NeverWritesIntoAFolder) {
  std::filesystem::create_directory(outputPath_);
  const ErrorInfo refused = Failure(picturePath_, outputPath_, {.force = true});
  EXPECT_EQ(refused.Number(), platform_errors::kPathFileAccessError);
  EXPECT_EQ(refused.Source(), outputPath_);
}

// A mask is chosen either by a mask-style name, here with mixed letter case, or by the mask
// option. Otherwise the lone transparent pixel is its own cell's corner and so goes magenta.
TEST_F(WriteToBmpTest, AMaskByNameOrByOptionMakesTransparentPixelsBlack) {
  const std::string png = folder_.File("mask.png");
  test::WriteBytes(png, PngSignatureAnd({0}));
  // FakePng gives a 1 × 1 picture; make it transparent.
  const PngDecoder transparent = [](std::span<const std::byte>) {
    return RgbaPicture{1, 1, {200, 200, 200, 0}};
  };
  const std::string maskPath = folder_.File("units_Mask.BMP");
  EXPECT_TRUE(WriteToBmp(png, maskPath, {}, transparent).mask);
  EXPECT_EQ(ReadBitmap(maskPath).grid.At(0, 0), kBlack);
  EXPECT_TRUE(WriteToBmp(png, outputPath_, {.mask = true}, transparent).mask);
  EXPECT_EQ(ReadBitmap(outputPath_).grid.At(0, 0), kBlack);
  const std::string keyed = folder_.File("keyed.bmp");
  EXPECT_FALSE(WriteToBmp(png, keyed, {}, transparent).mask);
  EXPECT_EQ(ReadBitmap(keyed).grid.At(0, 0), kMagenta);
}

// Each failure is reported against the file at fault: a missing picture, a folder given as the
// picture, two bytes of text, a bitmap cut short by one byte, and an output name without .bmp.
// After every case, nothing exists at the default output.
TEST_F(WriteToBmpTest, NamesTheFileAtFault) {
  const std::string text = folder_.File("notes.bmp");
  test::WriteBytes(text, {std::byte{'h'}, std::byte{'i'}});
  const std::string cut = folder_.File("cut.bmp");
  Bytes cutBytes = test::ReadBytes(picturePath_);
  cutBytes.resize(cutBytes.size() - 1);
  test::WriteBytes(cut, cutBytes);
  struct Case {
    std::string picture;
    std::string output;
    std::int32_t number;
    std::string source;
  };
  const std::vector<Case> cases{
      {folder_.File("missing.png"), outputPath_, platform_errors::kFileNotFound,
       folder_.File("missing.png")},
      {folder_.Path().string(), outputPath_, platform_errors::kPathFileAccessError,
       folder_.Path().string()},
      {text, outputPath_, errors::kUnreadablePicture, text},
      {cut, outputPath_, errors::kUnreadablePicture, cut},
      {picturePath_, folder_.File("units.png"), errors::kNotBmpName, folder_.File("units.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " -> " + c.output);
    const ErrorInfo error = Failure(c.picture, c.output);
    EXPECT_EQ(error.Number(), c.number) << error.MessageText();
    EXPECT_EQ(error.Source(), c.source);
  }
  EXPECT_FALSE(std::filesystem::exists(outputPath_));
}

} // namespace
} // namespace tamblor

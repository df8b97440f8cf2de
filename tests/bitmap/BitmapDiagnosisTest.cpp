// The hints for refused bitmap files: each malformed file made in code, the
// hint it must give, and the refusal of the reader it explains.

#include "bitmap/BitmapDiagnosis.h"
#include "errors/ErrorInfo.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {
namespace {

using test::EncodeBitmap;
using test::Picture;
using test::PutInt16;
using test::PutInt32;
using Bytes = std::vector<std::byte>;

constexpr ExpectedPicture kSheet{586, 586, false, "a units sheet"};
constexpr ExpectedPicture kUnit{64, 64, true, "a unit picture"};

using test::FromText;

Bytes Appended(Bytes bytes, std::string_view more) {
  const Bytes tail = FromText(more);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

Bytes Bitmap(std::int32_t width, std::int32_t height, test::BitmapFileOptions options = {}) {
  return EncodeBitmap(Picture(width, height), options);
}

Bytes WithBits(std::int16_t bits) {
  return Bitmap(4, 3, {.bitCount = bits});
}

Bytes TopDown() {
  Bytes bytes = Bitmap(4, 3);
  PutInt32(bytes, 22, -3);
  return bytes;
}

Bytes WithInt32(Bytes bytes, std::size_t position, std::int32_t value) {
  PutInt32(bytes, position, value);
  return bytes;
}

Bytes CutShort(Bytes bytes, std::size_t missing) {
  bytes.resize(bytes.size() - missing);
  return bytes;
}

// A bottom-up 24-bit picture with the 12-byte OS/2 header: 16-bit width and height.
Bytes Os2Bitmap(std::uint16_t width, std::uint16_t height) {
  const std::size_t rowBytes = (std::size_t{3} * width + 3) / 4 * 4;
  Bytes bytes(26 + rowBytes * height);
  bytes[0] = std::byte{'B'};
  bytes[1] = std::byte{'M'};
  PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()));
  PutInt32(bytes, 10, 26);
  PutInt32(bytes, 14, 12);
  PutInt16(bytes, 18, static_cast<std::int16_t>(width));
  PutInt16(bytes, 20, static_cast<std::int16_t>(height));
  PutInt16(bytes, 22, 1);
  PutInt16(bytes, 24, 24);
  return bytes;
}

struct Case {
  const char* name;
  Bytes bytes;
  std::optional<ExpectedPicture> expected;
  // What the hint must say, in this order; none: no hint at all.
  std::vector<std::string> says;
  // What ReadBitmap makes of the file: 0 when it reads it.
  std::int32_t refusal;
};

std::vector<Case> Cases() {
  using namespace std::string_literals;
  const std::string bits = " bits per pixel";
  return {
      // Not a bitmap at all.
      {"empty", {}, kSheet, {"the file is empty (0 bytes)", "24-bit .bmp"}, 513},
      {"PNG",
       FromText("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s),
       kSheet,
       {"the file is a PNG picture, not a bitmap", "renaming does not convert", Save24BitText()},
       513},
      {"JPEG", FromText("\xFF\xD8\xFF\xE0\0\x10JFIF\0"s), kUnit, {"a JPEG picture"}, 513},
      {"GIF", FromText("GIF89a\x02\0\x02\0"s), std::nullopt, {"a GIF picture"}, 513},
      {"WebP", FromText("RIFF\x24\0\0\0WEBPVP8 "s), std::nullopt, {"a WebP picture"}, 513},
      {"TIFF", FromText("II*\0\x08\0\0\0"s), std::nullopt, {"a TIFF picture"}, 513},
      {"Photoshop", FromText("8BPS\0\1"s), std::nullopt, {"a Photoshop document"}, 513},
      {"GIMP", FromText("gimp xcf v011\0"s), std::nullopt, {"a GIMP document (.xcf)"}, 513},
      {"icon", FromText("\0\0\1\0\1\0\x20\x20"s), std::nullopt, {"a Windows icon"}, 513},
      {"text",
       FromText("units sheet, drawn later\nrow 1\n"),
       kSheet,
       {"the file holds text (it starts \"units sheet, drawn later\")", "not a picture"},
       513},
      {"UTF-8 text",
       FromText("Einheit: Gr\xC3\xB6\xC3\x9F"
                "e\r\n"),
       std::nullopt,
       {"holds text (it starts \"Einheit: Gr\")"},
       513},
      {"UTF-16 text", FromText("\xFF\xFEu\0n\0"s), std::nullopt, {"holds text"}, 513},
      {"RIFF, not WebP",
       FromText("RIFF\x24\0\0\0AVI LIST"s),
       std::nullopt,
       {"does not start with \"BM\"", "52 49 46 46"},
       513},
      {"binary", FromText("\x01\x02\x03\x04\x05"), std::nullopt, {"01 02 03 04", "no .bmp"}, 513},
      {"only BM", FromText("BM"), std::nullopt, {"only 2 bytes long", "54-byte header"}, 513},
      // "BM" and then no bitmap's header: what the file is, no figures read
      // from it (NoFiguresFromWhatIsNoHeader).
      {"text that starts BM",
       FromText("BM units, drawn later\n"),
       kSheet,
       {"the file holds text (it starts \"BM units, drawn later\")", "not a picture"},
       513},
      {"long text that starts BM",
       FromText(
           "BMP notes\nThe sheet is 586 x 586 pixels, 81 cells of 64 x 64, grid lines 1 px.\n"),
       kSheet,
       {"the file holds text (it starts \"BMP notes\")"},
       513},
      {"BM and binary bytes",
       FromText("BM\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\xFE\xFD\xFC\xFB\xFA\xF9"s),
       std::nullopt,
       {"starts with \"BM\", as a bitmap does, but the rest of its header is no bitmap's",
        "damaged"},
       513},
      {"impossible bits per pixel",
       Bitmap(4, 3, {.bitCount = 25376}),
       kSheet,
       {"the rest of its header is no bitmap's", "24-bit .bmp"},
       514},
      {"no planes",
       [] {
         Bytes bytes = Bitmap(4, 3, {.bitCount = 32});
         PutInt16(bytes, 26, 0);
         return bytes;
       }(),
       std::nullopt,
       {"the rest of its header is no bitmap's"},
       514},
      {"header cut", CutShort(Bitmap(4, 3), 40), std::nullopt, {"only 50 bytes long"}, 513},
      // Bitmaps of another kind.
      // The reader takes pixel bytes for the bit count here (0): 514.
      {"OS/2", Os2Bitmap(4, 3), std::nullopt, {"OS/2 bitmap (a 12-byte header)"}, 514},
      {"32 bits",
       WithBits(32),
       std::nullopt,
       {"32" + bits, "alpha channel", "Tamblor reads only 24-bit bitmaps", Save24BitText()},
       514},
      {"16 bits", WithBits(16), kSheet, {"16" + bits, "high colour"}, 514},
      {"8 bits", WithBits(8), kUnit, {"8" + bits, "palette"}, 514},
      {"1 bit", WithBits(1), std::nullopt, {"1 bit per pixel"}, 514},
      {"top-down", TopDown(), kSheet, {"top-down (its height is -3)", "bottom-up"}, 513},
      {"no width",
       WithInt32(Bitmap(4, 3), 18, 0),
       std::nullopt,
       {"0 x 3 pixels, outside the 1 to 32768"},
       513},
      // 24-bit pictures of the wrong size.
      {"small sheet",
       Bitmap(100, 80),
       kSheet,
       {"the picture is 100 x 80 pixels; a units sheet needs at least 586 x 586", "Canvas Size"},
       0},
      {"narrow sheet", Bitmap(585, 600), kSheet, {"585 x 600", "at least 586 x 586"}, 0},
      {"large unit",
       Bitmap(65, 64),
       kUnit,
       {"the picture is 65 x 64 pixels; a unit picture must be exactly 64 x 64", "Scale Image"},
       0},
      // Lengths that do not fit the header.
      {"cut short",
       CutShort(Bitmap(4, 3), 5),
       std::nullopt,
       {"the header says the file is 90 bytes long, but it is 85", "cut short"},
       513},
      {"bytes added",
       Appended(Bitmap(4, 3), "xyz"),
       std::nullopt,
       {"the file is 90 bytes long, but it is 93", "bytes were added"},
       513},
      {"no file size",
       WithInt32(Bitmap(4, 3), 2, 0),
       std::nullopt,
       {"the file is 0 bytes long, but it is 90"},
       513},
      {"rows beyond the end",
       WithInt32(Bitmap(4, 3), 10, 1000),
       std::nullopt,
       {"pixels start at byte 1000, beyond the file's end (90 bytes)"},
       513},
      {"too few rows",
       WithInt32(Bitmap(4, 3), 22, 4),
       std::nullopt,
       {"a 4 x 4 24-bit picture needs 48 bytes of pixels from byte 54, but the file holds 36"},
       513},
      // Nothing wrong that the header shows.
      {"good", Bitmap(4, 3), std::nullopt, {}, 0},
      {"good sheet", Bitmap(600, 586), kSheet, {}, 0},
      {"good unit", Bitmap(64, 64), kUnit, {}, 0},
      {"108-byte header", Bitmap(4, 3, {.infoHeaderSize = 108}), std::nullopt, {}, 0},
  };
}

void ExpectSays(const std::optional<std::string>& hint, const std::vector<std::string>& says) {
  if (says.empty()) {
    EXPECT_EQ(hint, std::nullopt);
    return;
  }
  ASSERT_TRUE(hint.has_value());
  std::size_t from = 0;
  for (const std::string& part : says) {
    const std::size_t at = hint->find(part, from);
    EXPECT_NE(at, std::string::npos) << "\"" << part << "\" after " << from << " in: " << *hint;
    from = at == std::string::npos ? from : at + part.size();
  }
  EXPECT_EQ(hint->find('\n'), std::string::npos) << "one line";
}

TEST(BitmapDiagnosisTest, EachMalformedFileGetsItsHint) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectSays(DiagnoseBitmapBytes(c.bytes, c.bytes.size(), c.expected), c.says);
  }
}

// The hint explains the reader's own refusal: every file with a hint but
// the ones of the wrong size is one that ReadBitmap refuses, and with the
// number in the table.
TEST(BitmapDiagnosisTest, HintedFilesAreTheOnesTheReaderRefuses) {
  test::TempFolder folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("picture.bmp");
    test::WriteBytes(path, c.bytes);
    std::int32_t refusal = 0;
    try {
      (void)ReadBitmap(path);
    } catch (const ErrorInfo& error) {
      refusal = error.Number();
    }
    EXPECT_EQ(refusal, c.refusal);
  }
}

// Only the header is looked at: the first kDiagnosisBytes bytes and the
// length give the same hint as the whole file.
TEST(BitmapDiagnosisTest, TheHeaderAndLengthAloneGiveTheHint) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::span<const std::byte> head =
        std::span(c.bytes).first(std::min(c.bytes.size(), kDiagnosisBytes));
    EXPECT_EQ(DiagnoseBitmapBytes(head, c.bytes.size(), c.expected),
              DiagnoseBitmapBytes(c.bytes, c.bytes.size(), c.expected));
  }
}

TEST(BitmapDiagnosisTest, FilesAreDiagnosedAsTheirBytes) {
  test::TempFolder folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("picture.bmp");
    test::WriteBytes(path, c.bytes);
    EXPECT_EQ(DiagnoseBitmapFile(path, c.expected),
              DiagnoseBitmapBytes(c.bytes, c.bytes.size(), c.expected));
  }
  // What cannot be read gets no hint: its error says why.
  EXPECT_EQ(DiagnoseBitmapFile(folder.File("missing.bmp"), kSheet), std::nullopt);
  std::filesystem::create_directory(folder.File("folder.bmp"));
  EXPECT_EQ(DiagnoseBitmapFile(folder.File("folder.bmp"), kSheet), std::nullopt);
}

// A file of 2 GiB or more cannot give its length in the header's int32.
TEST(BitmapDiagnosisTest, FileBeyondTheHeadersLengthsIsTooLarge) {
  Bytes head = Bitmap(4, 3);
  PutInt32(head, 18, 32768);
  PutInt32(head, 22, 32768);
  PutInt32(head, 2, 2147483647); // as large as bfSize goes
  EXPECT_EQ(DiagnoseBitmapBytes(head, 54 + std::uint64_t{98304} * 32768, kSheet),
            "the file is 3221225526 bytes long, more than the 2147483647 a bitmap's header can "
            "give: save a smaller picture, as a 24-bit .bmp");
  // One byte less than the largest length: the header's length is checked.
  const std::optional<std::string> hint = DiagnoseBitmapBytes(head, 2147483646, kSheet);
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(
      hint->rfind("the header says the file is 2147483647 bytes long, but it is 2147483646", 0), 0U)
      << *hint;
}

TEST(BitmapDiagnosisTest, MaskSizeHintNamesBothSizes) {
  test::TempFolder folder;
  const std::string picture = folder.File("knight.bmp");
  const std::string mask = folder.File("knight_mask.bmp");
  test::WriteBytes(picture, Bitmap(64, 64));
  test::WriteBytes(mask, Bitmap(32, 48));
  EXPECT_EQ(DiagnoseMaskSize(picture, mask),
            "the mask is 32 x 48 pixels, its picture 64 x 64: save the mask again at 64 x 64");
  // Without its picture, the mask's size alone.
  EXPECT_EQ(DiagnoseMaskSize("", mask), "the mask is 32 x 48 pixels, not its picture's size; "
                                        "save the mask again at the picture's size");
  EXPECT_EQ(DiagnoseMaskSize(folder.File("gone.bmp"), mask), DiagnoseMaskSize("", mask));
  // An OS/2 picture's size is read from its 16-bit fields.
  test::WriteBytes(picture, Os2Bitmap(70, 66));
  EXPECT_EQ(DiagnoseMaskSize(picture, mask),
            "the mask is 32 x 48 pixels, its picture 70 x 66: save the mask again at 70 x 66");
  // A mask whose header tells no size gets no hint.
  test::WriteBytes(mask, FromText("not a picture"));
  EXPECT_EQ(DiagnoseMaskSize(picture, mask), std::nullopt);
}

TEST(BitmapDiagnosisTest, PictureSizeComesFromTheHeader) {
  test::TempFolder folder;
  const std::string path = folder.File("picture.bmp");
  struct SizeCase {
    const char* name;
    Bytes bytes;
    std::optional<PictureSize> size;
  };
  const SizeCase cases[] = {
      {"24 bits", Bitmap(5, 7), PictureSize{5, 7}},
      {"32 bits", Bitmap(5, 7, {.bitCount = 32}), PictureSize{5, 7}},
      {"top-down", TopDown(), PictureSize{4, -3}},
      {"OS/2", Os2Bitmap(9, 2), PictureSize{9, 2}},
      {"cut in the header", CutShort(Bitmap(4, 3), 70), std::nullopt},
      {"PNG", FromText("\x89PNG\r\n\x1A\n0123456789012345678901234567890"), std::nullopt},
      {"unknown info header", WithInt32(Bitmap(4, 3), 14, 20), std::nullopt},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(path, c.bytes);
    const std::optional<PictureSize> size = ReadPictureSize(path);
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(size->width, c.size->width);
      EXPECT_EQ(size->height, c.size->height);
    }
  }
}

// A file whose "BM" is followed by no bitmap's header gets what it is, never
// figures read from its bytes as if they were a header's.
TEST(BitmapDiagnosisTest, NoFiguresFromWhatIsNoHeader) {
  const std::set<std::string> noHeader = {"text that starts BM", "long text that starts BM",
                                          "BM and binary bytes", "impossible bits per pixel",
                                          "no planes"};
  for (const Case& c : Cases()) {
    if (noHeader.count(c.name) == 0) {
      continue;
    }
    SCOPED_TRACE(c.name);
    const std::optional<std::string> hint =
        DiagnoseBitmapBytes(c.bytes, c.bytes.size(), c.expected);
    ASSERT_TRUE(hint.has_value());
    for (const char* figure : {"bits per pixel", "25376", "the header says", "picture is"}) {
      EXPECT_EQ(hint->find(figure), std::string::npos) << figure << " in: " << *hint;
    }
  }
}

// Whether a file is a picture that a converter to 24 bits reads (PNG, other
// bitmaps), the bitmap Tamblor reads, or neither.
TEST(BitmapDiagnosisTest, FormatComesFromTheSignatureAndASoundHeader) {
  using namespace std::string_literals;
  struct FormatCase {
    const char* name;
    Bytes bytes;
    PictureFormat format;
  };
  const FormatCase cases[] = {
      {"24 bits", Bitmap(4, 3), PictureFormat::Bitmap24},
      {"24 bits, 108-byte header", Bitmap(4, 3, {.infoHeaderSize = 108}), PictureFormat::Bitmap24},
      {"24 bits, too short", CutShort(Bitmap(4, 3), 10), PictureFormat::Bitmap24},
      {"PNG", FromText("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s), PictureFormat::Png},
      {"32 bits", WithBits(32), PictureFormat::OtherBitmap},
      {"16 bits", WithBits(16), PictureFormat::OtherBitmap},
      {"8 bits", WithBits(8), PictureFormat::OtherBitmap},
      {"4 bits", WithBits(4), PictureFormat::OtherBitmap},
      {"1 bit", WithBits(1), PictureFormat::OtherBitmap},
      {"top-down", TopDown(), PictureFormat::OtherBitmap},
      {"OS/2", Os2Bitmap(4, 3), PictureFormat::OtherBitmap},
      {"48 bits", WithBits(48), PictureFormat::Unknown},
      {"impossible bits", WithBits(25376), PictureFormat::Unknown},
      {"text that starts BM", FromText("BM units, drawn later\n"), PictureFormat::Unknown},
      {"only BM", FromText("BM"), PictureFormat::Unknown},
      {"JPEG", FromText("\xFF\xD8\xFF\xE0\0\x10JFIF\0"s), PictureFormat::Unknown},
      {"empty", {}, PictureFormat::Unknown},
  };
  test::TempFolder folder;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureFormatOf(c.bytes), c.format);
    const std::string path = folder.File("picture.bmp");
    test::WriteBytes(path, c.bytes);
    EXPECT_EQ(PictureFileFormat(path), c.format);
  }
  EXPECT_EQ(PictureFileFormat(folder.File("missing.bmp")), PictureFormat::Unknown);
}

// How to save 24 bits names the editors of the system the build runs on:
// no ImageMagick on Windows, both its commands (6 and 7) elsewhere.
TEST(BitmapDiagnosisTest, SavingAgainNamesTheEditorsOfThisSystem) {
  const std::string text = Save24BitText();
  EXPECT_NE(text.find("GIMP: File > Export As"), std::string::npos) << text;
#if defined(_WIN32)
  EXPECT_NE(text.find("Paint: Save as type \"24-bit Bitmap\""), std::string::npos) << text;
  EXPECT_EQ(text.find("magick"), std::string::npos) << text;
  EXPECT_EQ(text.find("convert"), std::string::npos) << text;
#else
  EXPECT_NE(text.find("ImageMagick 6: convert in.png -type truecolor BMP3:units.bmp"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ImageMagick 7: magick in.png -type truecolor BMP3:units.bmp"),
            std::string::npos)
      << text;
#if defined(__EMSCRIPTEN__) // the page runs on any system
  EXPECT_NE(text.find("Paint: "), std::string::npos) << text;
#else
  EXPECT_EQ(text.find("Paint"), std::string::npos) << text;
#endif
#endif
}

} // namespace
} // namespace tamblor

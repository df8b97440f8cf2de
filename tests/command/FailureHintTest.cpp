// The hint that every front end shows after a refused picture: the likely
// cause from the file's header, and the to-bmp command line where that
// command rewrites the picture as the 24-bit bitmap Tamblor takes.

#include "command/FailureHint.h"
#include "bitmap/BitmapDiagnosis.h"
#include "command/ToBmpName.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

constexpr const char* kNotTrueColorText = "Not a true color bitmap";
constexpr const char* kNotUnitsText = "File is not a valid (24-bit) Test of Time units bitmap.";
constexpr const char* kNotBmpNameText =
    "Tamblor only accepts bitmaps with the .bmp file extension.";

using test::FromText;

Bytes Png() {
  using namespace std::string_literals;
  return FromText("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\2\x4A\0\0\2\x4A\x08\x06\0\0\0"s);
}

Bytes Bitmap(std::int32_t side, std::int16_t bits = 24) {
  return test::EncodeBitmap(test::Picture(side, side), {.bitCount = bits});
}

std::string ToBmp(std::string_view input, std::string_view output) {
  return std::string(kCliProgramName) + " " + kToBmpCommand + " " + std::string(input) + " " +
         std::string(output);
}

TEST(FailureHintTest, ToBmpWritesBesideThePictureUnderANameOfItsOwn) {
  struct Case {
    const char* input;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"units.png", ToBmp("units.png", "units.bmp")},
      {"art/Units.PNG", ToBmp("art/Units.PNG", "art/Units.bmp")},
      {"units_mask.png", ToBmp("units_mask.png", "units_mask.bmp")},
      {"sheet", ToBmp("sheet", "sheet.bmp")},
      {"art.v2/sheet", ToBmp("art.v2/sheet", "art.v2/sheet.bmp")},
      // A .bmp is not written over: "-24bit" before its extension, before
      // the mask's ending for a mask, which stays named like one.
      {"units.bmp", ToBmp("units.bmp", "units-24bit.bmp")},
      {"Units.BMP", ToBmp("Units.BMP", "Units-24bit.BMP")},
      {"units_mask.bmp", ToBmp("units_mask.bmp", "units-24bit_mask.bmp")},
#ifdef _WIN32
      {"C:\\My Art\\units.png", ToBmp(R"("C:\My Art\units.png")", R"("C:\My Art\units.bmp")")},
#else
      {"/home/me/My Art/units.png",
       ToBmp("'/home/me/My Art/units.png'", "'/home/me/My Art/units.bmp'")},
      {"it's $HOME.png", ToBmp("'it'\\''s $HOME.png'", "'it'\\''s $HOME.bmp'")},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ToBmpCommandLine(c.input), c.line);
  }
}

class FailureHintFileTest : public ::testing::Test {
protected:
  test::TempFolder folder_;

  // The hint for error number about the file name holding bytes (none: no
  // file), as the error names it.
  std::optional<std::string> HintFor(std::int32_t number, const char* description,
                                     const std::string& name, const std::optional<Bytes>& bytes) {
    const std::string path = folder_.File(name);
    if (bytes) {
      test::WriteBytes(path, *bytes);
    }
    return FailureHint(ErrorInfo(number, path, description));
  }
};

// Where a picture is refused for its format, and to-bmp reads that format,
// the hint ends with the command line that rewrites it, or in the page's
// words with the page's button; otherwise it names no command.
TEST_F(FailureHintFileTest, PicturesOfAnotherFormatGetTheToBmpCommandLine) {
  struct Case {
    const char* what;
    std::int32_t number;
    const char* description;
    const char* name;
    std::optional<Bytes> bytes;
    std::string says;   // the diagnosis
    const char* output; // to-bmp's output; nullptr: no command line
  };
  const std::vector<Case> cases = {
      {"32 bits", 514, kNotTrueColorText, "units.bmp", Bitmap(586, 32), "32 bits per pixel",
       "units-24bit.bmp"},
      {"8 bits", 517, kNotUnitsText, "units.bmp", Bitmap(586, 8), "8 bits per pixel",
       "units-24bit.bmp"},
      {"8-bit mask", 517, kNotUnitsText, "units_mask.bmp", Bitmap(586, 8), "8 bits per pixel",
       "units-24bit_mask.bmp"},
      {"PNG named .bmp", 517, kNotUnitsText, "units.bmp", Png(), "a PNG picture",
       "units-24bit.bmp"},
      {"32-bit unit picture", 514, kNotTrueColorText, "knight.bmp", Bitmap(64, 32),
       "32 bits per pixel", "knight-24bit.bmp"},
      // A PNG name (518), whether the file is there or not.
      {".png", 518, kNotBmpNameText, "units.png", Png(), "only 24-bit bitmaps named .bmp",
       "units.bmp"},
      {".png, no such file", 518, kNotBmpNameText, "gone.png", std::nullopt,
       "only 24-bit bitmaps named .bmp", "gone.bmp"},
      {"32 bits, no extension", 518, kNotBmpNameText, "units", Bitmap(586, 32),
       "only 24-bit bitmaps named .bmp", "units.bmp"},
      // Refused for what to-bmp does not change.
      {"too small", 517, kNotUnitsText, "units.bmp", Bitmap(300), "the picture is 300 x 300 pixels",
       nullptr},
      {"text that starts BM", 517, kNotUnitsText, "units.bmp", FromText("BM units, drawn later\n"),
       "the file holds text", nullptr},
      {"JPEG named .png", 518, kNotBmpNameText, "units.png", FromText("\xFF\xD8\xFF\xE0 JFIF"),
       "a JPEG picture", nullptr},
      {"JPEG", 517, kNotUnitsText, "units.bmp", FromText("\xFF\xD8\xFF\xE0 JFIF"), "a JPEG picture",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> hint = HintFor(c.number, c.description, c.name, c.bytes);
    ASSERT_TRUE(hint.has_value());
    EXPECT_NE(hint->find(c.says), std::string::npos) << *hint;
    EXPECT_EQ(hint->find('\n'), std::string::npos) << "one line: " << *hint;
    const ErrorInfo error(c.number, folder_.File(c.name), c.description);
    const std::optional<std::string> pageHint = FailureHint(error, ToBmpOffer::PageButton);
    EXPECT_EQ(OffersToBmp(error), c.output != nullptr);
    if (c.output != nullptr) {
      const std::string line = ToBmp(folder_.File(c.name), folder_.File(c.output));
      EXPECT_TRUE(hint->ends_with(": " + line)) << *hint;
      ASSERT_TRUE(pageHint.has_value());
      const std::string cause = hint->substr(0, hint->find("; or let "));
      EXPECT_EQ(*pageHint, cause + "; or let the page write it as a 24-bit bitmap: press \"" +
                               kMakeSheetButton + "\" below");
    } else {
      EXPECT_EQ(hint->find(kToBmpCommand), std::string::npos) << *hint;
      EXPECT_EQ(pageHint, hint);
    }
  }
}

TEST_F(FailureHintFileTest, BitmapUnderAnotherNameIsToBeRenamed) {
  const std::optional<std::string> hint =
      HintFor(518, kNotBmpNameText, "units.bmp.old", Bitmap(586));
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(*hint, "the file is a 24-bit bitmap: rename it to end in .bmp, as " +
                       folder_.File("units.bmp"));
  // A name without .bmp and no picture behind it: nothing to say.
  EXPECT_EQ(HintFor(518, kNotBmpNameText, "notes.txt", FromText("units to draw")), std::nullopt);
  EXPECT_EQ(HintFor(518, kNotBmpNameText, "gone.gif", std::nullopt), std::nullopt);
}

// The conversion reports a missing sheet from the program's title: the
// hint names the file the command read; every other error gets its own.
TEST_F(FailureHintFileTest, ErrorHintNamesTheMissingFileTheCommandRead) {
  const std::string missing = folder_.File("gone.bmp");
  const ErrorInfo notFound(platform_errors::kFileNotFound, kNoFile, "File not found");
  EXPECT_EQ(ErrorHint(notFound, missing), MissingFileHint(missing));
  ASSERT_TRUE(MissingFileHint(missing).has_value());
  EXPECT_EQ(ErrorHint(notFound, ""), std::nullopt);
  // A missing file that is really called as the program is named by its error.
  const ErrorInfo namedTamblor(platform_errors::kFileNotFound, kProgramTitle, "File not found");
  EXPECT_EQ(ErrorHint(namedTamblor, missing), FailureHint(namedTamblor));

  const std::string sheet = folder_.File("units.bmp");
  test::WriteBytes(sheet, Bitmap(586, 32));
  const ErrorInfo refused(514, sheet, kNotTrueColorText);
  EXPECT_EQ(ErrorHint(refused, sheet), FailureHint(refused));
  EXPECT_EQ(ErrorHint(refused, ""), FailureHint(refused));
}

} // namespace
} // namespace tamblor

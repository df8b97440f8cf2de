#include "web/WebCommands.h"

#include "command/ConvertCommand.h"
#include "spritefile/PixelWord.h"
#include "support/BitmapWriter.h"
#include "support/RandomSheet.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tamblor::web {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

Bytes AsBytes(const std::vector<std::byte>& bytes) {
  Bytes out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return std::to_integer<std::uint8_t>(b); });
  return out;
}

Bytes Bitmap(const test::Picture& picture) {
  return AsBytes(test::EncodeBitmap(picture));
}

// The run folders the page's commands make, left in the temporary folder.
std::vector<std::string> RunFoldersLeft() {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tamblor-run-", 0) == 0) {
      left.push_back(name);
    }
  }
  return left;
}

// Every test leaves the current folder and the temporary folder as it found them.
class WebCommandsTest : public ::testing::Test {
protected:
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), start_);
    EXPECT_EQ(RunFoldersLeft(), before_);
  }

private:
  fs::path start_ = fs::current_path();
  std::vector<std::string> before_ = RunFoldersLeft();
};

// The sprite file the convert command writes beside the sheet on disk.
Bytes ConvertedOnDisk(const test::RandomSheet& random) {
  TempFolder folder;
  test::WriteBitmap(folder.File("units.bmp"), random.sheet.Pixels());
  if (random.mask) {
    test::WriteBitmap(folder.File("units_mask.bmp"), *random.mask);
  }
  test::RecordingDialogs dialogs;
  EXPECT_EQ(RunGeneration(folder.File("units.bmp"), random.options, dialogs),
            CommandOutcome::Succeeded);
  return AsBytes(test::ReadBytes(folder.File("Static.spr")));
}

std::vector<NamedFile> SheetFiles(const test::RandomSheet& random) {
  std::vector<NamedFile> files{{"units.bmp", Bitmap(random.sheet.Pixels())}};
  if (random.mask) {
    files.push_back({"units_mask.bmp", Bitmap(*random.mask)});
  }
  return files;
}

TEST_F(WebCommandsTest, ConvertGivesTheFileTheCommandWritesOnDisk) {
  for (const bool withMask : {false, true}) {
    const test::RandomSheet random = test::MakeRandomSheet(withMask ? 7U : 8U, withMask);
    const RunResult result = Convert(SheetFiles(random), "units.bmp", random.options);
    ASSERT_EQ(result.outcome, CommandOutcome::Succeeded);
    ASSERT_EQ(result.files.size(), 1U);
    EXPECT_EQ(result.files[0].name, "Static.spr");
    EXPECT_EQ(result.files[0].bytes, ConvertedOnDisk(random)) << "with mask " << withMask;
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].text, kDownloadSuccessText);
  }
}

TEST_F(WebCommandsTest, AFailureIsTheCommandsErrorMessageAndNoFile) {
  const RunResult result = Convert({{"units.bmp", {'B', 'M', 0}}}, "units.bmp", {});
  EXPECT_EQ(result.outcome, CommandOutcome::Failed);
  EXPECT_TRUE(result.files.empty());
  ASSERT_EQ(result.messages.size(), 1U);
  EXPECT_EQ(result.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(result.messages[0].text.rfind("units.bmp caused an error (#", 0), 0U)
      << result.messages[0].text;
}

// A name from the browser must not reach outside the run's folder.
TEST_F(WebCommandsTest, NamesThatAreNotPlainFileNamesAreRefused) {
  const test::RandomSheet random = test::MakeRandomSheet(3U, false);
  const Bytes sheet = Bitmap(random.sheet.Pixels());
  const std::vector<std::string> names = {"",
                                          ".",
                                          "..",
                                          "../units.bmp",
                                          "folder/units.bmp",
                                          "folder\\units.bmp",
                                          "/units.bmp",
                                          std::string("units\0.bmp", 10)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (const bool asSheetName : {false, true}) {
      const RunResult result = asSheetName ? Convert({{"units.bmp", sheet}}, name, {})
                                           : Convert({{name, sheet}}, "units.bmp", {});
      EXPECT_EQ(result.outcome, CommandOutcome::Failed);
      ASSERT_EQ(result.messages.size(), 1U);
      EXPECT_NE(result.messages[0].text.find("caused an error (#52):\nBad file name or number"),
                std::string::npos)
          << result.messages[0].text;
    }
  }
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "units.bmp"));
}

TEST_F(WebCommandsTest, TwoFilesOfOneNameAreRefused) {
  const Bytes sheet = Bitmap(test::MakeRandomSheet(4U, false).sheet.Pixels());
  const RunResult result = Convert({{"units.bmp", sheet}, {"units.bmp", sheet}}, "units.bmp", {});
  EXPECT_EQ(result.outcome, CommandOutcome::Failed);
  ASSERT_EQ(result.messages.size(), 1U);
  EXPECT_EQ(result.messages[0].text, "units.bmp caused an error (#58):\nFile already exists");
}

TEST_F(WebCommandsTest, UnpackedFilesConvertBackIntoTheSameBytes) {
  const test::RandomSheet random = test::MakeRandomSheet(11U, true);
  const RunResult converted = Convert(SheetFiles(random), "units.bmp", random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);

  const UnpackRun unpacked = Unpack(converted.files[0]);
  ASSERT_EQ(unpacked.run.outcome, CommandOutcome::Succeeded);
  ASSERT_FALSE(unpacked.run.files.empty());
  EXPECT_EQ(unpacked.run.files[0].name, kUnpackedSheetName);
  const RunResult again = Convert(unpacked.run.files, kUnpackedSheetName, unpacked.options);
  ASSERT_EQ(again.outcome, CommandOutcome::Succeeded);
  EXPECT_EQ(again.files[0].bytes, converted.files[0].bytes);
}

TEST_F(WebCommandsTest, ViewingASpriteFileDrawsItOrSaysWhyNot) {
  const test::RandomSheet random = test::MakeRandomSheet(12U, true);
  const RunResult converted = Convert(SheetFiles(random), "units.bmp", random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);

  const SpriteFileView view = ViewSpriteFile(converted.files[0], true);
  ASSERT_FALSE(view.error) << *view.error;
  EXPECT_EQ(view.width, 586);
  EXPECT_EQ(view.height, 586);
  EXPECT_EQ(view.pixels.size(), 586U * 586U * 3U);
  EXPECT_EQ(view.inspection.sprites.size(), 81U);
  EXPECT_TRUE(view.inspection.AllHold());

  const SpriteFileView damaged = ViewSpriteFile({"Static.spr", Bytes(40, 7)}, false);
  EXPECT_EQ(damaged.error, "Static.spr caused an error (#515):\nInvalid sprite file");
}

TEST_F(WebCommandsTest, ViewingASheetGivesItsPictureTopRowFirstAndItsFindings) {
  test::UnitsSheet sheet;
  sheet.Cell(10, 5, 6) = Rgb24{.blue = 250, .green = 2, .red = 250}; // near magenta
  for (int cell = 0; cell < 81; ++cell) {                            // key: the cell's top-left
    sheet.Cell(cell, 0, 0) = kMagenta;
  }
  sheet.Pixels().At(0, 0) = Rgb24{.blue = 1, .green = 2, .red = 3};
  const SheetView view = ViewSheet({{"units.bmp", Bitmap(sheet.Pixels())}}, "units.bmp");
  ASSERT_FALSE(view.error) << *view.error;
  EXPECT_EQ(view.maskName, "");
  ASSERT_EQ(view.pixels.size(), 586U * 586U * 3U);
  EXPECT_EQ((Bytes{view.pixels[0], view.pixels[1], view.pixels[2]}), (Bytes{3, 2, 1}));
  ASSERT_FALSE(view.findings.empty());
  EXPECT_EQ(view.findings[0].sprite, 10);

  const SheetView tooSmall =
      ViewSheet({{"units.bmp", Bitmap(test::Picture(100, 100))}}, "units.bmp");
  ASSERT_TRUE(tooSmall.error);
  EXPECT_EQ(tooSmall.error->rfind("units.bmp caused an error (#517):", 0), 0U) << *tooSmall.error;
}

} // namespace
} // namespace tamblor::web

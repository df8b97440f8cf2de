#include "cli/CliRunner.h"
#include "spritefile/SpriteFileWriter.h"
#include "spritefile/SpritePreview.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <sstream>

namespace tamblor {
namespace {

using test::RunTamblorCli;

// Decodes the PNG file at path into 8-bit RGB with libpng.
RgbImage ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    ADD_FAILURE() << png.message;
    return {};
  }
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height), {}};
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << png.message;
  }
  return image;
}

class PreviewCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    spriteFile_ = test::WorkedExampleFile();
    spriteFile_.sprites[40] = test::WorkedExampleRecord();
    spriteFile_.sprites[40].height = 1024;
    spriteFile_.sprites[40].top += 960;
    spriteFile_.sprites[40].bottom += 960;
    test::CompleteTable(spriteFile_);
    WriteSpriteFile(spritePath_, spriteFile_);
  }

  test::TempFolder folder_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string pngPath_ = folder_.File("preview.png");
  SpriteFile spriteFile_;
};

TEST_F(PreviewCommandTest, WritesThePreviewAsPng) {
  struct Case {
    std::vector<std::string> flags;
    PreviewOptions options;
  };
  const std::vector<Case> cases = {
      {{}, {.scale = 1, .showMask = false}},
      {{"--scale", "2", "--show-mask"}, {.scale = 2, .showMask = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.scale);
    std::vector<std::string> args = {"preview", spritePath_, pngPath_};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const test::CliRun run = RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string size = std::to_string(586 * c.options.scale);
    std::ostringstream message;
    message << "Preview of " << spritePath_ << " written to " << pngPath_ << " (" << size << " x "
            << size << " pixels).\n";
    EXPECT_EQ(run.out, message.str());
    const RgbImage read = ReadPng(pngPath_);
    const RgbImage expected = RenderPreview(spriteFile_, c.options);
    EXPECT_EQ(read.width, expected.width);
    EXPECT_EQ(read.height, expected.height);
    EXPECT_TRUE(read.pixels == expected.pixels);
  }
}

TEST_F(PreviewCommandTest, FailuresShowTheErrorAndWriteNothing) {
  test::WriteBytes(folder_.File("short.spr"), {std::byte{0}});
  const test::CliRun unreadable = RunTamblorCli({"preview", folder_.File("short.spr"), pngPath_});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err,
            folder_.File("short.spr") + " caused an error (#515):\nInvalid sprite file\n");

  const test::CliRun noFolder =
      RunTamblorCli({"preview", spritePath_, folder_.File("gone/preview.png")});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_EQ(noFolder.err, "Tamblor caused an error (#53):\nNo such file or directory\n");

  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "short.spr"}));
}

TEST_F(PreviewCommandTest, ScaleOutsideOneToEightIsAUsageError) {
  for (const std::string scale : {"0", "9", "two"}) {
    const test::CliRun run = RunTamblorCli({"preview", "--scale", scale, spritePath_, pngPath_});
    EXPECT_EQ(run.exitCode, 2) << scale;
    EXPECT_NE(run.err.find("tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]"),
              std::string::npos);
  }
  EXPECT_EQ(RunTamblorCli({"preview", spritePath_}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(pngPath_));
}

} // namespace
} // namespace tamblor

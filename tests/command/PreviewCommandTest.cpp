// The preview command called directly, with an encoder of its own: the
// command writes whatever bytes the front end's encoder gives.

#include "command/PreviewCommand.h"
#include "command/OutputRules.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

class WritePreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    spriteFile_ = test::WorkedExampleFile();
    test::WriteBytes(spritePath_, SerializeSpriteFile(spriteFile_));
  }

  // Records what it was given; the picture's bytes are its scale.
  PictureEncoder Encoder() {
    return [this](const RgbImage& image, int scale) {
      encoded_.push_back(image.pixels == RenderPreview(spriteFile_, {1, showMask_}).pixels);
      return Bytes{static_cast<std::byte>(scale)};
    };
  }

  test::TempFolder folder_;
  std::string spritePath_ = folder_.File("Static.spr");
  std::string outputPath_ = folder_.File("preview.png");
  SpriteFile spriteFile_;
  bool showMask_ = false;
  std::vector<bool> encoded_; // whether each picture given was the preview at scale 1
};

TEST_F(WritePreviewTest, EncodesThePreviewAtScaleOneAndWritesTheBytes) {
  for (const bool showMask : {false, true}) {
    showMask_ = showMask;
    const PreviewOutcome size =
        WritePreview(spritePath_, outputPath_, {.scale = 3, .showMask = showMask}, true, Encoder());
    EXPECT_EQ(size.width, 3 * kPreviewSide);
    EXPECT_EQ(size.height, 3 * kPreviewSide);
    EXPECT_EQ(test::ReadBytes(outputPath_), Bytes{std::byte{3}});
  }
  EXPECT_EQ(encoded_, (std::vector<bool>{true, true}));
}

// A file at the output's name is replaced only with force; the sprite file
// itself never, under any name.
TEST_F(WritePreviewTest, RefusesATakenNameWithoutForceAndTheInputAlways) {
  struct Case {
    std::string output;
    bool force;
    std::int32_t number;
    std::string description;
  };
  test::WriteBytes(outputPath_, {std::byte{9}});
  const std::vector<Case> cases = {
      {outputPath_, false, platform_errors::kFileExists, ExistsWithoutForceText("preview")},
      {spritePath_, false, platform_errors::kPathFileAccessError, kPreviewIsInputText},
      {spritePath_, true, platform_errors::kPathFileAccessError, kPreviewIsInputText},
      {folder_.Path().string() + "/./Static.spr", true, platform_errors::kPathFileAccessError,
       kPreviewIsInputText},
  };
  const Bytes spriteBytes = test::ReadBytes(spritePath_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + (c.force ? " --force" : ""));
    try {
      (void)WritePreview(spritePath_, c.output, {}, c.force, Encoder());
      ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_EQ(error.Source(), c.output);
      EXPECT_EQ(error.Description(), c.description);
    }
  }
  EXPECT_EQ(test::ReadBytes(outputPath_), Bytes{std::byte{9}});
  EXPECT_EQ(test::ReadBytes(spritePath_), spriteBytes);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "preview.png"}));
}

// The encoder's failure comes back as it was raised, and nothing is written.
TEST_F(WritePreviewTest, AnEncoderFailureWritesNothing) {
  const PictureEncoder failing = [](const RgbImage&, int) -> Bytes {
    throw ErrorInfo(platform_errors::kOutOfMemory, kNoFile, "Invalid IHDR data");
  };
  try {
    (void)WritePreview(spritePath_, outputPath_, {}, false, failing);
    ADD_FAILURE() << "no error";
  } catch (const ErrorInfo& error) {
    EXPECT_EQ(error.Source(), kProgramTitle);
  }
  EXPECT_FALSE(std::filesystem::exists(outputPath_));
}

} // namespace
} // namespace tamblor

/*
 * Runs the preview subcommand through RunTamblorCli against a sprite file built in SetUp, and
 * checks its exit code, messages, the PNG it leaves and the folder listing. ReadPng decodes that
 * PNG with libpng so its pixels can be compared with RenderPreview given the same options. The
 * other cases point the input or output at a one-byte file, a missing folder, an existing file, a
 * pipe, a character device, a folder, a link or a sparse file. They then check that the sprite
 * file keeps its bytes and that the folder holds only what the test made.
 */
#include "cli/CliRunner.h"
#include "spritefile/SpriteFileWriter.h"
#include "spritefile/SpritePreview.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/SpecialFiles.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace tamblor {
namespace {

using test::RunTamblorCli;

// Decodes the PNG file at path into 8-bit RGB with libpng.
RgbImage ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // If the file cannot be opened or its header parsed, the test is marked failed and an empty
  // image is returned, so the comparisons that follow fail too.
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    ADD_FAILURE() << png.message;
    return {};
  }
  // The format is set after the header is read, so libpng converts whatever the file stores to
  // three 8-bit channels a pixel.
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height), {}};
  // The finish call passes a row stride of 0, so rows are packed and PNG_IMAGE_SIZE is width ×
  // height × 3 bytes; for a 586 × 586 preview that is 1,030,188.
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
    // Record 40 is edited and the table completed before the file is written, so spriteFile_ is
    // both what the command reads and what the expected pictures are rendered from.
    spriteFile_.sprites[40] = test::WorkedExampleRecord();
    spriteFile_.sprites[40].height = 1024;
    spriteFile_.sprites[40].top += 960;
    spriteFile_.sprites[40].bottom += 960;
    test::CompleteTable(spriteFile_);
    WriteSpriteFile(spritePath_, spriteFile_);
  }

  // Declared before the paths, so it already exists when their initialisers call File.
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
      {{"--scale", "2", "--show-mask", "--force"}, {.scale = 2, .showMask = true}},
  };
  // The second case needs --force because the first leaves preview.png behind; its scale of 2
  // makes a 1172 × 1172 picture.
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
  // A one-byte file cannot be read as a sprite file; the error gives the path, then the number and
  // text on a second line, and standard output stays empty.
  test::WriteBytes(folder_.File("short.spr"), {std::byte{0}});
  const test::CliRun unreadable = RunTamblorCli({"preview", folder_.File("short.spr"), pngPath_});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err,
            folder_.File("short.spr") + " caused an error (#515):\nInvalid sprite file\n");

  // The output's folder does not exist: the platform's folder-not-found text, with an empty
  // source, follows the path.
  const test::CliRun noFolder =
      RunTamblorCli({"preview", spritePath_, folder_.File("gone/preview.png")});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_EQ(noFolder.err,
            folder_.File("gone/preview.png") +
                PlatformError(test::os_error::kFolderNotFound).WithSource("").MessageText() + "\n");

  // Only the two inputs remain, so neither failed run left a picture or any other file.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "short.spr"}));
}

// Without --force nothing is written over: not the units sheet, not the
// sprite file beside the backup being drawn.
TEST_F(PreviewCommandTest, NeverWritesOverAFileWithoutForce) {
  const std::string sheet = folder_.File("Units.bmp");
  test::WriteBytes(sheet, {std::byte{1}, std::byte{2}});
  const std::string backup = folder_.File("Static.spr.bak");
  // The backup holds the sprite file's bytes, so it reads as a valid input and only the existing
  // output can stop the run.
  test::WriteBytes(backup, test::ReadBytes(spritePath_));
  const auto spriteBytes = test::ReadBytes(spritePath_);
  const std::string exists =
      " caused an error (#58):\nAlready exists; preview replaces a file only when given "
      "--force.\n";
  // Each pair is an input and an output that already exists; both runs must stop with the
  // already-exists error.
  for (const auto& [input, output] :
       {std::pair{spritePath_, sheet}, std::pair{backup, spritePath_}}) {
    SCOPED_TRACE(output);
    const test::CliRun run = RunTamblorCli({"preview", input, output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, output + exists);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(test::ReadBytes(sheet), (std::vector<std::byte>{std::byte{1}, std::byte{2}}));
  EXPECT_EQ(test::ReadBytes(spritePath_), spriteBytes);
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "Static.spr.bak", "Units.bmp"}));

  // With --force it writes over the sheet; the sprite file it reads never.
  EXPECT_EQ(RunTamblorCli({"preview", spritePath_, sheet, "--force"}).exitCode, 0);
  // A width of 586 shows the two-byte sheet now holds a decodable PNG.
  EXPECT_EQ(ReadPng(sheet).width, 586);
}

// The picture never replaces what is not an ordinary file, nor the sprite
// file it is drawn from, whatever the path's spelling, --force or not.
TEST_F(PreviewCommandTest, RefusesOutputsThatAreNotOrdinaryFilesOrTheInput) {
  const test::NamedPipe pipe(folder_, "pipe");
  std::filesystem::create_directory(folder_.File("folder"));
#ifdef _WIN32
  std::filesystem::create_hard_link(spritePath_, folder_.File("link.spr")); // no privilege needed
#else
  std::filesystem::create_symlink(spritePath_, folder_.File("link.spr"));
#endif
  const std::string notOrdinary = "caused an error (#75):\nNot an ordinary file\n";
  const std::string isInput =
      "caused an error (#75):\nIs the sprite file being drawn; choose another name for the "
      "picture\n";
  struct Case {
    std::string output;
    std::string error;
  };
#ifdef _WIN32
  // A hard link is the same file as the input, so on Windows it gets the input's message; a
  // symbolic link gets kLinkText.
  const std::string& linkError = isInput;
#else
  const std::string linkError = "caused an error (#75):\n" + std::string(kLinkText) + "\n";
#endif
  // The last case spells the input's path with /./ and must still be recognised as the input.
  const std::vector<Case> cases = {
      {test::CharacterDevice(), notOrdinary},
      {pipe.Path(), notOrdinary},
      {folder_.File("folder"),
       "caused an error (#75):\n" + test::FolderError().Description() + "\n"},
      {spritePath_, isInput},
      {folder_.File("link.spr"), linkError},
      {folder_.Path().string() + "/./Static.spr", isInput},
  };
  const auto spriteBytes = test::ReadBytes(spritePath_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const test::CliRun run = RunTamblorCli({"preview", spritePath_, c.output, "--force"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.output + " " + c.error);
  }
  EXPECT_TRUE(pipe.StillThere());
  EXPECT_EQ(test::ReadBytes(spritePath_), spriteBytes);
  std::vector<std::string> expected = {"Static.spr", "folder", "link.spr"};
  // Whether a named pipe shows in the listing depends on the platform.
  if (test::NamedPipe::kListedInFolder) {
    expected.emplace_back("pipe");
  }
  EXPECT_EQ(folder_.Listing(), expected);
}

TEST_F(PreviewCommandTest, ReplacedPictureKeepsItsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits: a new file takes its folder's rules";
#endif
  // The old picture is readable and writable by its owner only; after the forced run that mode is
  // unchanged, and a size above one byte shows the content was replaced.
  test::WriteBytes(pngPath_, {std::byte{1}});
  std::filesystem::permissions(pngPath_, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
  ASSERT_EQ(RunTamblorCli({"preview", spritePath_, pngPath_, "--force"}).exitCode, 0);
  EXPECT_EQ(std::filesystem::status(pngPath_).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_GT(std::filesystem::file_size(pngPath_), 1U);
}

// Only ordinary files are read, without blocking, and a file whose header
// does not fit its length is refused before its records are read.
TEST_F(PreviewCommandTest, ReadsOnlyOrdinaryFilesAndRefusesLongNonsenseAtOnce) {
  const test::NamedPipe pipe(folder_, "pipe");
  const std::string sparse = folder_.File("sparse.spr");
  test::WriteBytes(sparse, {});
  std::filesystem::resize_file(sparse, 4ULL << 30U); // 4 GiB of holes
  struct Case {
    std::string input;
    std::string error;
  };
  const std::vector<Case> cases = {
      {test::CharacterDevice(), "caused an error (#75):\nNot an ordinary file\n"},
      {pipe.Path(), "caused an error (#75):\nNot an ordinary file\n"},
      {sparse, "caused an error (#515):\nInvalid sprite file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // inspect takes only the input; preview also needs the output path.
    for (const std::string command : {"preview", "inspect"}) {
      std::vector<std::string> args = {command, c.input};
      if (command == "preview") {
        args.push_back(pngPath_);
      }
      const test::CliRun run = RunTamblorCli(args);
      EXPECT_EQ(run.exitCode, 1);
      // The text is compared from one character past the input's path, which skips the space after
      // it, so whatever comes before the path is not checked.
      EXPECT_EQ(run.err.substr(run.err.find(c.input) + c.input.size() + 1), c.error);
    }
  }
  // No case, from either command, created the picture.
  EXPECT_FALSE(std::filesystem::exists(pngPath_));
}

TEST_F(PreviewCommandTest, ScaleOutsideOneToEightIsAUsageError) {
  // A scale below 1, above 8 or not a number exits with 2 and prints the usage line.
  for (const std::string scale : {"0", "9", "two"}) {
    const test::CliRun run = RunTamblorCli({"preview", "--scale", scale, spritePath_, pngPath_});
    EXPECT_EQ(run.exitCode, 2) << scale;
    EXPECT_NE(run.err.find("tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]"),
              std::string::npos);
  }
  // Leaving out the output path is a usage error too.
  EXPECT_EQ(RunTamblorCli({"preview", spritePath_}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(pngPath_));
}

} // namespace
} // namespace tamblor

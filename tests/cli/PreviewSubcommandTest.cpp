/*
 * Checks EncodePng, which writes a picture enlarged by a scale as PNG, against a reference. The
 * reference is the picture enlarged whole by Enlarged, encoded in one call of libpng's simplified
 * API by EncodeWholePicture, and decoded back with DecodePng. Further cases feed EncodePng
 * pictures libpng rejects, then check the ErrorInfo raised and that the next encode still matches.
 * The PreviewCommandTest fixture runs the preview subcommand on a sprite file built in SetUp. It
 * checks exit codes, messages, the PNG's bytes and pixels, the rule on names ending in .png, the
 * outputs refused and the folder's contents afterwards.
 */
#include "cli/CliRunner.h"
#include "cli/PngWriter.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/SpecialFiles.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace tamblor {
namespace {

using test::RunTamblorCli;

// Starts with a space because each error reads as the output path followed by this text.
constexpr const char* kNotPngText =
    " caused an error (#75):\nDoes not end in .png, but preview writes a PNG picture; give a "
    "name ending in .png, or --force to write the PNG under this name.\n";

// Decodes PNG bytes into 8-bit RGB with libpng.
RgbImage DecodePng(const std::vector<std::byte>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // Reads bytes already loaded, so the same function checks both the encoder's results and files
  // read by ReadPng; on failure the test is marked failed and an empty image is returned.
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    ADD_FAILURE() << png.message;
    return {};
  }
  // Set after the header is read, so libpng converts the stored format to three 8-bit channels.
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height), {}};
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << png.message;
  }
  return image;
}

// Decodes the PNG file at path.
RgbImage ReadPng(const std::string& path) {
  return DecodePng(test::ReadBytes(path));
}

// image with every pixel drawn scale × scale times, built whole.
RgbImage Enlarged(const RgbImage& image, int scale) {
  // Each output pixel takes its source pixel at integer division by scale: at scale 2, x = 0 and 1
  // read column 0, and x = 2 and 3 read column 1.
  RgbImage enlarged{image.width * scale, image.height * scale, {}};
  // Reserved at the final size of 3 bytes a pixel, so the inserts below append without
  // reallocating.
  enlarged.pixels.reserve(3 * static_cast<std::size_t>(enlarged.width) *
                          static_cast<std::size_t>(enlarged.height));
  for (std::int32_t y = 0; y < enlarged.height; ++y) {
    for (std::int32_t x = 0; x < enlarged.width; ++x) {
      const Rgb colour = image.At(x / scale, y / scale);
      enlarged.pixels.insert(enlarged.pixels.end(), colour.begin(), colour.end());
    }
  }
  return enlarged;
}

// The PNG of a whole picture in one call of libpng's simplified API: how
// preview encoded the enlarged picture before it widened rows as it wrote
// them. Its bytes are what EncodePng must still give.
std::vector<std::byte> EncodeWholePicture(const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, given no buffer, only sets size to the bytes the PNG needs; the second writes
  // into a vector of that size. Both pass a row stride of 0, meaning packed rows.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << png.message;
    // Frees libpng's state for this image before giving up.
    png_image_free(&png);
    return {};
  }
  std::vector<std::byte> bytes(size);
  if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) ==
      0) {
    ADD_FAILURE() << png.message;
    png_image_free(&png);
    return {};
  }
  // Cut to the length the second call reports having written.
  bytes.resize(size);
  return bytes;
}

// width × height pixels of noise: every filter type and many IDAT chunks.
RgbImage Noise(std::int32_t width, std::int32_t height, unsigned seed) {
  // A fixed seed gives the same picture on every run. The distribution's output may differ between
  // standard libraries, but each comparison encodes one picture both ways.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  RgbImage image{width, height, {}};
  image.pixels.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::uint8_t& value : image.pixels) {
    value = static_cast<std::uint8_t>(byte(random));
  }
  return image;
}

TEST(PngWriterTest, EnlargedRowByRowGivesTheBytesOfTheWholePicture) {
  const RgbImage sheet = RenderPreview(test::WorkedExampleFile(), {.scale = 1, .showMask = true});
  const RgbImage noise = Noise(586, 586, 1);
  const RgbImage oddNoise = Noise(7, 3, 2);
  struct Case {
    const char* name;
    const RgbImage& image;
    int scale;
  };
  // The 7 × 3 picture at scales 3 and 8 gives odd sizes, 21 × 9 and 56 × 24; noise at scale 8 is
  // 4688 × 4688. image refers to pictures declared above, which outlive the loop.
  const Case cases[] = {
      {"sheet", sheet, 1},    {"sheet", sheet, 2},    {"sheet", sheet, 8},
      {"noise", noise, 1},    {"noise", noise, 2},    {"noise", noise, 8},
      {"7 x 3", oddNoise, 1}, {"7 x 3", oddNoise, 3}, {"7 x 3", oddNoise, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
    const RgbImage enlarged = Enlarged(c.image, c.scale);
    const std::vector<std::byte> png = EncodePng(c.image, c.scale);
    // Byte equality: the encoder must give exactly the reference's PNG, not merely the same
    // pixels.
    EXPECT_TRUE(png == EncodeWholePicture(enlarged));
    const RgbImage decoded = DecodePng(png);
    EXPECT_EQ(decoded.width, enlarged.width);
    EXPECT_EQ(decoded.height, enlarged.height);
    EXPECT_TRUE(decoded.pixels == enlarged.pixels);
  }
}

// libpng's errors come back as ErrorInfo 7 with its text, and leave
// nothing behind that spoils the next picture.
TEST(PngWriterTest, LibpngErrorsAreRaisedAndTheNextPictureIsWhole) {
  struct Case {
    const char* name;
    RgbImage image;
    int scale;
  };
  // libpng rejects a zero width and a zero height. A picture 125,001 wide at scale 8 has 1,000,008
  // pixels a row, so only the enlarged width goes past the limit.
  const std::vector<Case> cases = {
      {"no width", {0, 1, {}}, 1},
      {"no height", {1, 0, {}}, 1},
      {"8 x 125001: past libpng's limit of a million pixels a row", Noise(125'001, 1, 3), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)EncodePng(c.image, c.scale);
      // Reached only if EncodePng returned instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), 7);
      EXPECT_EQ(error.Source(), kProgramTitle);
      EXPECT_EQ(error.Description(), "Invalid IHDR data");
    }
    // Encoded right after each error at scale 2 and compared byte for byte with the reference.
    const RgbImage small = Noise(5, 4, 4);
    EXPECT_TRUE(EncodePng(small, 2) == EncodeWholePicture(Enlarged(small, 2)));
  }
  // Scales outside 1 to kMaxPreviewScale throw std::invalid_argument, not ErrorInfo.
  for (const int scale : {0, -1, kMaxPreviewScale + 1}) {
    EXPECT_THROW((void)EncodePng(Noise(2, 2, 5), scale), std::invalid_argument) << scale;
  }
}

class PreviewCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Record 40 is edited and the table completed before serialising, so the written file agrees
    // with spriteFile_, from which the expected pictures are rendered.
    spriteFile_ = test::WorkedExampleFile();
    spriteFile_.sprites[40] = test::WorkedExampleRecord();
    spriteFile_.sprites[40].height = 1024;
    spriteFile_.sprites[40].top += 960;
    spriteFile_.sprites[40].bottom += 960;
    test::CompleteTable(spriteFile_);
    test::WriteBytes(spritePath_, SerializeSpriteFile(spriteFile_));
  }

  // Declared before the two paths, so File can be called in their initialisers.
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
  // The second case needs --force because the first leaves preview.png behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.scale);
    std::vector<std::string> args = {"preview", spritePath_, pngPath_};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const test::CliRun run = RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The preview is 586 pixels square at scale 1, so the message reads 1172 x 1172 at scale 2.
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

// At every scale the file holds the bytes that encoding the whole enlarged
// picture at once gives, and the preview drawn at scale 1, enlarged.
TEST_F(PreviewCommandTest, WritesTheBytesOfTheWholeEnlargedPicture) {
  // --force lets each run replace the picture the run before it left.
  for (const int scale : {1, 2, 8}) {
    for (const bool showMask : {false, true}) {
      SCOPED_TRACE(std::to_string(scale) + (showMask ? " --show-mask" : ""));
      std::vector<std::string> args = {"preview", spritePath_, pngPath_,
                                       "--force", "--scale",   std::to_string(scale)};
      if (showMask) {
        args.emplace_back("--show-mask");
      }
      const test::CliRun run = RunTamblorCli(args);
      // A failed run would leave the previous run's file to be compared, so the test stops here
      // instead.
      ASSERT_EQ(run.exitCode, 0) << run.err;
      // Rendered at scale 1 and enlarged here, so every scale is tied to the scale-1 drawing.
      const RgbImage expected =
          Enlarged(RenderPreview(spriteFile_, {.scale = 1, .showMask = showMask}), scale);
      const std::vector<std::byte> written = test::ReadBytes(pngPath_);
      EXPECT_TRUE(written == EncodeWholePicture(expected));
      const RgbImage read = DecodePng(written);
      EXPECT_EQ(read.width, 586 * scale);
      EXPECT_EQ(read.height, 586 * scale);
      EXPECT_TRUE(read.pixels == expected.pixels);
    }
  }
}

TEST_F(PreviewCommandTest, FailuresShowTheErrorAndWriteNothing) {
  // A one-byte file cannot be read as a sprite file; the error gives the path, then the number and
  // text on the next line.
  test::WriteBytes(folder_.File("short.spr"), {std::byte{0}});
  const test::CliRun unreadable = RunTamblorCli({"preview", folder_.File("short.spr"), pngPath_});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err,
            folder_.File("short.spr") + " caused an error (#515):\nInvalid sprite file\n");

  // The output's folder does not exist: the platform's folder-not-found message, with an empty
  // source, follows the path.
  const test::CliRun noFolder =
      RunTamblorCli({"preview", spritePath_, folder_.File("gone/preview.png")});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_EQ(noFolder.err,
            folder_.File("gone/preview.png") +
                PlatformError(test::os_error::kFolderNotFound).WithSource("").MessageText() + "\n");

  // Neither failed run leaves a picture or any other file.
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"Static.spr", "short.spr"}));
}

// Without --force nothing is written over: not the units sheet, not the
// sprite file beside the backup being drawn (both refused for their names
// first), not an older picture.
TEST_F(PreviewCommandTest, NeverWritesOverAFileWithoutForce) {
  const std::string sheet = folder_.File("Units.bmp");
  test::WriteBytes(sheet, {std::byte{1}, std::byte{2}});
  const std::string backup = folder_.File("Static.spr.bak");
  test::WriteBytes(backup, test::ReadBytes(spritePath_));
  // A one-byte older picture, so the third case meets an existing file whose name does end in
  // .png.
  test::WriteBytes(pngPath_, {std::byte{3}});
  const auto spriteBytes = test::ReadBytes(spritePath_);
  const std::string exists =
      " caused an error (#58):\nAlready exists; preview replaces a file only when given "
      "--force.\n";
  struct Case {
    std::string input;
    std::string output;
    std::string error;
  };
  // Each case is an input, an existing output and the error text expected after the output's path.
  for (const auto& [input, output, error] :
       {Case{spritePath_, sheet, kNotPngText}, Case{backup, spritePath_, kNotPngText},
        Case{spritePath_, pngPath_, exists}}) {
    SCOPED_TRACE(output);
    const test::CliRun run = RunTamblorCli({"preview", input, output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, output + error);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(test::ReadBytes(sheet), (std::vector<std::byte>{std::byte{1}, std::byte{2}}));
  EXPECT_EQ(test::ReadBytes(spritePath_), spriteBytes);
  // All three outputs keep their bytes and no file is added.
  EXPECT_EQ(test::ReadBytes(pngPath_), (std::vector<std::byte>{std::byte{3}}));
  EXPECT_EQ(folder_.Listing(),
            (std::vector<std::string>{"Static.spr", "Static.spr.bak", "Units.bmp", "preview.png"}));

  // With --force it writes over the sheet; the sprite file it reads never.
  EXPECT_EQ(RunTamblorCli({"preview", spritePath_, sheet, "--force"}).exitCode, 0);
  // --force also lifts the name rule, so the .bmp name is accepted, and a width of 586 shows a PNG
  // was written.
  EXPECT_EQ(ReadPng(sheet).width, 586);
}

// The picture is a PNG: a name not ending in .png (in any letter case) is
// refused before anything is read or written, unless --force says so.
TEST_F(PreviewCommandTest, OutputNameMustEndInPngUnlessForced) {
  struct Case {
    const char* name;
    bool written;
  };
  // Names ending in .png in any letter case are accepted, and .png alone counts. A trailing space,
  // a later extension or a missing dot is refused.
  const Case cases[] = {
      {"a.png", true},      {"b.PNG", true}, {"c.Png", true}, {".png", true},  {"d.bmp", false},
      {"e.png.bak", false}, {"f", false},    {"gpng", false}, {"h.pn", false}, {"i.png ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = folder_.File(c.name);
    const test::CliRun run = RunTamblorCli({"preview", spritePath_, output});
    EXPECT_EQ(run.exitCode, c.written ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(output), c.written);
    // A refused name creates nothing; the forced run then writes a PNG under it.
    if (!c.written) {
      EXPECT_EQ(run.err, output + kNotPngText);
      const test::CliRun forced = RunTamblorCli({"preview", spritePath_, output, "--force"});
      EXPECT_EQ(forced.exitCode, 0) << forced.err;
      EXPECT_EQ(ReadPng(output).width, 586);
    }
  }
  // The name is refused first, even when the sprite file cannot be read.
  const test::CliRun both = RunTamblorCli({"preview", folder_.File("gone.spr"), "out.bmp"});
  EXPECT_EQ(both.err, std::string("out.bmp") + kNotPngText);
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
  // The /./ spelling reaches the input by another path and must still be refused as the input.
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
  // Named pipes are not listed in the folder on every platform.
  if (test::NamedPipe::kListedInFolder) {
    expected.emplace_back("pipe");
  }
  EXPECT_EQ(folder_.Listing(), expected);
}

TEST_F(PreviewCommandTest, ReplacedPictureKeepsItsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits: a new file takes its folder's rules";
#endif
  // Owner read and write only; the forced replacement must keep that mode, and a size above one
  // byte shows the content changed.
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
      // Compared from one character past the input's path, which skips the space, so only the
      // error number and text are checked.
      EXPECT_EQ(run.err.substr(run.err.find(c.input) + c.input.size() + 1), c.error);
    }
  }
  // No case, from either command, created the picture.
  EXPECT_FALSE(std::filesystem::exists(pngPath_));
}

TEST_F(PreviewCommandTest, ScaleOutsideOneToEightIsAUsageError) {
  // 0 and 9 are out of range and two is not a number; each exits with 2 and prints the usage line.
  for (const std::string scale : {"0", "9", "two"}) {
    const test::CliRun run = RunTamblorCli({"preview", "--scale", scale, spritePath_, pngPath_});
    EXPECT_EQ(run.exitCode, 2) << scale;
    EXPECT_NE(run.err.find("tamblor-cli preview FILE OUT.png [--scale N] [--show-mask]"),
              std::string::npos);
  }
  // Leaving out the output is a usage error too, and no picture appears.
  EXPECT_EQ(RunTamblorCli({"preview", spritePath_}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(pngPath_));
}

} // namespace
} // namespace tamblor

// tamblor-cli run as a child whose address space is capped at 64 MiB: no
// command needs more, whatever its input. The inputs are the largest each
// reader accepts (a sprite file of kLongestSpriteFile bytes, a sheet and mask
// of 2 GiB) and larger ones that are refused, all made sparse where they are
// large, so the test takes little disk and time.

#include "cli/ChildProcess.h"
#include "cli/CliProgram.h"
#include "spritefile/SpriteFileLayout.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TAMBLOR_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBLOR_SANITIZED_BUILD 1
#endif
#endif

namespace tamblor {
namespace {

using Bytes = std::vector<std::byte>;

// The program itself, statically linked, starts in under 8 MiB of address
// space (--version runs under ulimit -v 8192), so the cap leaves every
// command more than 56 MiB for its data.
constexpr std::uint64_t kCap = std::uint64_t{64} << 20U;

using test::kCli;

// A bitmap file of width × height 24-bit pixels, all black, whose header is
// what the bitmap reader checks; sparse past the header. False when the
// file system cannot hold it.
bool MakeSparseBitmap(const std::string& path, std::int32_t width, std::int32_t height) {
  const std::uint64_t rowBytes = (3 * std::uint64_t(width) + 3) / 4 * 4;
  const std::uint64_t length = 54 + rowBytes * std::uint64_t(height);
  Bytes header(54);
  header[0] = std::byte{'B'};
  header[1] = std::byte{'M'};
  // bfSize is int32: a file of 2 GiB or more cannot give its own length.
  test::PutInt32(header, 2, length <= INT_MAX ? static_cast<std::int32_t>(length) : INT_MAX);
  test::PutInt32(header, 10, 54);
  test::PutInt32(header, 14, 40);
  test::PutInt32(header, 18, width);
  test::PutInt32(header, 22, height);
  header[26] = std::byte{1};
  header[28] = std::byte{24};
  test::WriteBytes(path, header);
  std::error_code error;
  std::filesystem::resize_file(path, length, error);
  return !error;
}

// 81 sprites of kMaxSpriteLines rows of kMaxSpriteColumns words: the longest
// sprite file the reader accepts, every rule of the inspection holding.
Bytes LongestSpriteFile() {
  SpriteRecord largest;
  largest.width = kMaxSpriteColumns;
  largest.height = kMaxSpriteLines;
  largest.left = 0;
  largest.right = kMaxSpriteColumns;
  largest.top = 0;
  largest.bottom = kMaxSpriteLines;
  largest.rows.assign(kMaxSpriteLines,
                      SpriteRow{0, 2 * kMaxSpriteColumns,
                                std::vector<PixelWord>(kMaxSpriteColumns, PixelWord{0x1234})});
  largest.dataSize = kMaxSpriteLines * (kRowHeaderSize + 2 * kMaxSpriteColumns) + kTrailerSize;
  SpriteFile spriteFile;
  spriteFile.sprites.assign(kSpriteCount, largest);
  test::CompleteTable(spriteFile);
  return SerializeSpriteFile(spriteFile);
}

test::ChildResult RunCapped(const std::vector<std::string>& args) {
  test::ChildOptions options;
  options.addressSpaceLimit = kCap;
  test::ChildProcess child(kCli, args, options);
  return child.Wait();
}

class MemoryCapProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
#ifdef TAMBLOR_SANITIZED_BUILD
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start-up: a child "
                    "capped at 64 MiB could not even start";
#endif
  }

  test::TempFolder folder_;
};

TEST_F(MemoryCapProcessTest, BaselineRunsUnderTheCap) {
  const test::ChildResult result = RunCapped({"--version"});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
}

// The largest sheet and mask the bitmap reader accepts, 32768 × 21845 (2 GiB
// each: bfSize is int32), are checked a row of cells at a time; the same
// sheet 32768 lines tall (3 GiB) is refused by its header.
TEST_F(MemoryCapProcessTest, CheckReadsAHugeSheetAndMaskInLittleMemory) {
  const std::string units = folder_.File("units.bmp");
  const std::string mask = folder_.File("units_mask.bmp");
  if (!MakeSparseBitmap(units, 32768, 21845) || !MakeSparseBitmap(mask, 32768, 21845)) {
    GTEST_SKIP() << "the file system holds no sparse file of 2 GiB";
  }
  test::ChildResult result = RunCapped({"check", units});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  EXPECT_EQ(result.out,
            "Mask: " + mask + "\nBlank cells (no unit drawn): 0-80\n0 errors, 0 notes.\n");
  EXPECT_EQ(result.err, "");

  const std::string taller = folder_.File("taller.bmp");
  if (!MakeSparseBitmap(taller, 32768, 32768)) {
    GTEST_SKIP() << "the file system holds no sparse file of 3 GiB";
  }
  result = RunCapped({"check", taller});
  EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, taller + " caused an error (#513):\nInvalid bitmap file\nhint: the file is "
                                 "3221225526 bytes long, more than the 2147483647 a bitmap's "
                                 "header can give: save a smaller picture, as a 24-bit .bmp\n");
}

// replace takes a 64 × 64 picture: one or a mask that says it is 8192 ×
// 8192 (192 MiB of pixels) is refused by its header, never read whole.
TEST_F(MemoryCapProcessTest, ReplaceRefusesAHugePictureOrMaskByItsHeader) {
  const std::string spritePath = folder_.File("Static.spr");
  test::WriteBytes(spritePath, SerializeSpriteFile(test::WorkedExampleFile()));
  const Bytes before = test::ReadBytes(spritePath);
  const std::string huge = folder_.File("huge.bmp");
  const std::string unit = folder_.File("unit.bmp");
  const std::string unitMask = folder_.File("unit_mask.bmp");
  if (!MakeSparseBitmap(huge, 8192, 8192) || !MakeSparseBitmap(unit, 64, 64) ||
      !MakeSparseBitmap(unitMask, 8192, 8192)) {
    GTEST_SKIP() << "the file system holds no sparse file of 192 MiB";
  }
  struct Case {
    std::string picture;
    std::string expected; // the error's first two lines
  };
  const Case cases[] = {
      {huge, huge + " caused an error (#519):\nA unit picture must be 64 x 64 pixels; this one "
                    "is 8192 x 8192.\n"},
      {unit, unitMask + " caused an error (#516):\nImage and mask dimensions don't match\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const test::ChildResult result = RunCapped({"replace", spritePath, "0", c.picture});
    EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
    EXPECT_TRUE(result.err.starts_with(c.expected)) << result.err;
    EXPECT_EQ(test::ReadBytes(spritePath), before);
  }
}

// The longest sprite file is inspected, previewed and unpacked; a sparse one
// of 2 GiB whose header and table fit its length is refused unread.
TEST_F(MemoryCapProcessTest, SpriteFileCommandsStayUnderTheCap) {
  const std::string longest = folder_.File("Static.spr");
  test::WriteBytes(longest, LongestSpriteFile());

  test::ChildResult result = RunCapped({"inspect", longest});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  EXPECT_TRUE(result.out.ends_with("\nAll 9 checks hold.\n")) << result.out.substr(0, 200);

  result = RunCapped({"inspect", "--json", longest});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();

  result = RunCapped({"preview", longest, folder_.File("preview.png")});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();

  // 4688 x 4688 pixels, 66 MB whole: drawn at 586 x 586 and enlarged row
  // by row as it is encoded.
  const std::string large = folder_.File("large.png");
  result = RunCapped({"preview", "--scale", "8", "--show-mask", longest, large});
  EXPECT_EQ(result.ExitCode(), 0) << result.Describe();
  EXPECT_EQ(result.out,
            "Preview of " + longest + " written to " + large + " (4688 x 4688 pixels).\n");
  const Bytes png = test::ReadBytes(large);
  ASSERT_GE(png.size(), 24U);
  const Bytes size = {std::byte{0}, std::byte{0}, std::byte{0x12}, std::byte{0x50}}; // 4688
  EXPECT_TRUE(std::equal(size.begin(), size.end(), png.begin() + 16)) << "IHDR width";
  EXPECT_TRUE(std::equal(size.begin(), size.end(), png.begin() + 20)) << "IHDR height";

  // Wider than a cell: unpack says so; what matters here is that it is not
  // out of memory.
  result = RunCapped({"unpack", longest, folder_.File("unpacked.bmp")});
  EXPECT_EQ(result.TermSignal(), 0) << result.Describe();
  EXPECT_EQ(result.err.find("(#7)"), std::string::npos) << result.err;

  const std::string sparse = folder_.File("Sparse.spr");
  Bytes head(kDataStart);
  test::PutInt32(head, 4, kTableStart);
  test::PutInt32(head, 8, kDataStart);
  for (int j = 0; j < kOffsetEntries - 1; ++j) {
    test::PutInt32(head, kTableStart + 4 * static_cast<std::size_t>(j), (j / 5) * 26'000'000);
  }
  test::PutInt32(head, kTableStart + 4 * (kOffsetEntries - 1), INT_MAX - kDataStart);
  test::WriteBytes(sparse, head);
  std::error_code error;
  std::filesystem::resize_file(sparse, INT_MAX, error);
  if (error) {
    GTEST_SKIP() << "the file system holds no sparse file of 2 GiB: " << error.message();
  }
  for (const char* command : {"inspect", "preview", "unpack"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args{command, sparse};
    if (std::strcmp(command, "inspect") != 0) {
      args.push_back(folder_.File(std::strcmp(command, "preview") == 0 ? "out.png" : "out.bmp"));
    }
    result = RunCapped(args);
    EXPECT_EQ(result.ExitCode(), 1) << result.Describe();
    EXPECT_EQ(result.err, sparse + " caused an error (#515):\nInvalid sprite file\n");
  }
}

} // namespace
} // namespace tamblor

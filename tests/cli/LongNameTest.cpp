// A sheet's name may be as long as any file's, 255 bytes, though its mask's
// name, five bytes longer, then cannot exist: template, check, convert and
// unpack all work without a mask, and unpack refuses only a sprite file
// whose pixels need one.

#include "cli/CliRunner.h"
#include "command/UnpackCommand.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::CliRun;

// A name of length bytes, ".bmp" included, made of letter.
std::string SheetName(std::size_t length, char letter) {
  return std::string(length - 4, letter) + ".bmp";
}

TEST(LongSheetNameTest, EveryCommandWorksWithoutTheMask) {
  // 251: the shortest whose mask's name is too long; 255: the longest name.
  for (const std::size_t length : {kLongestName - 4, kLongestName}) {
    SCOPED_TRACE(length);
    const test::TempFolder folder;
    const std::string sheet = folder.File(SheetName(length, 'u'));
    CliRun run = test::RunTamblorCli({"template", sheet});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("Note: convert will also read"), std::string::npos) << run.out;

    run = test::RunTamblorCli({"check", sheet});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Mask: none (a mask would be " +
                                    sheet.substr(0, sheet.size() - 4) +
                                    "_mask.bmp, a name too long for a file: shorten the sheet's "
                                    "name to give it a mask)\n"))
        << run.out;

    run = test::RunTamblorCli({"convert", sheet});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("(no mask; "), std::string::npos) << run.out;

    const std::string unpacked = folder.File(SheetName(length, 'v'));
    run = test::RunTamblorCli({"unpack", folder.File("Static.spr"), unpacked});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"Static.spr", SheetName(length, 'u'),
                                                          SheetName(length, 'v')}));
  }
}

TEST(LongSheetNameTest, UnpackRefusesAMaskItCannotNameAndWritesNothing) {
  const test::TempFolder folder;
  // Every pixel marked: the sprite file has pixels with the mask flag.
  const std::string drawn = folder.File("drawn.bmp");
  test::WriteBitmap(drawn, test::UnitsSheet().Pixels());
  test::WriteBitmap(folder.File("drawn_mask.bmp"), test::Picture(586, 586, test::kWhite));
  CliRun run = test::RunTamblorCli({"convert", drawn});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> before = folder.Listing();

  const std::string sheet = folder.File(SheetName(kLongestName - 4, 'u'));
  const std::string mask = folder.File(std::string(kLongestName - 8, 'u') + "_mask.bmp");
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    std::vector<std::string> args{"unpack", folder.File("Static.spr"), sheet};
    if (force) {
      args.insert(args.begin() + 1, "--force");
    }
    run = test::RunTamblorCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with(mask + " caused an error (#75):\n" + kMaskNameTooLongText))
        << run.err;
    EXPECT_EQ(folder.Listing(), before);
  }
}

} // namespace
} // namespace tamblor

/*
 * Tests FindMaskInOtherCase, which takes a sheet's path and returns the path of its "_mask.bmp"
 * companion when that file exists only under another ASCII letter case. It returns an empty string
 * when the mask is absent, when the exact name exists, or when the folder can't be listed. Each
 * case builds its own temporary folder holding the sheet, the other files and folders, and then
 * compares the result with the full path of the expected file. The case-sensitive tests are
 * skipped on Windows, because its file systems open such a mask under the exact name.
 */
#include "command/MaskLookup.h"
#include "support/BitmapWriter.h"
#include "support/CurrentFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

// Shared folder for the tests that need no fresh folder per case.
class MaskLookupTest : public ::testing::Test {
protected:
  // Only the name matters, so the file is written empty.
  void Touch(const std::string& name) const { test::WriteBytes(folder_.File(name), {}); }

  test::TempFolder folder_;
};

TEST_F(MaskLookupTest, FindsTheMaskNamedInAnotherLetterCase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file systems ignore letter case: the exact name already opens such a "
                  "mask, so there is nothing to find";
#else
  struct Case {
    const char* what;
    const char* units;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // The test turns an empty string into an expected result of "", and any other value into a
    // full path in the case's folder.
    const char* found; // "" for none
  };
  // In "the first of two in byte order", "UNITS_MASK.BMP" sorts before "Units_Mask.bmp" because
  // 'N' is 0x4E and 'n' is 0x6E. The non-ASCII cases show that only ASCII letters are folded: É
  // against é is no match, while the ASCII letters beside É still match.
  const std::vector<Case> cases = {
      {"all capitals", "units.bmp", {"UNITS_MASK.BMP"}, {}, "UNITS_MASK.BMP"},
      {"one capital", "units.bmp", {"units_Mask.bmp"}, {}, "units_Mask.bmp"},
      {"the sheet in capitals", "UNITS.BMP", {"units_mask.bmp"}, {}, "units_mask.bmp"},
      {"the first of two in byte order",
       "units.bmp",
       {"Units_Mask.bmp", "UNITS_MASK.BMP"},
       {},
       "UNITS_MASK.BMP"},
      {"the exact name is there", "units.bmp", {"units_mask.bmp", "UNITS_MASK.BMP"}, {}, ""},
      {"no mask", "units.bmp", {"other.bmp"}, {}, ""},
      {"other names", "units.bmp", {"units-mask.bmp", "units_mask.bmp.bak", "units_mask"}, {}, ""},
      {"a folder of that name", "units.bmp", {}, {"Units_Mask.bmp"}, ""},
      {"non-ASCII letters only match exactly",
       "\xC3\x89"
       "cran.bmp", // "Écran.bmp"
       {"\xC3\xA9"
        "cran_mask.bmp"},
       {},
       ""},
      {"ASCII case beside non-ASCII letters",
       "\xC3\x89"
       "cran.bmp",
       {"\xC3\x89"
        "CRAN_MASK.BMP"},
       {},
       "\xC3\x89"
       "CRAN_MASK.BMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so that files from one case can't answer the next.
    const test::TempFolder folder;
    test::WriteBytes(folder.File(c.units), {});
    for (const std::string& name : c.files) {
      test::WriteBytes(folder.File(name), {});
    }
    for (const std::string& name : c.folders) {
      fs::create_directory(folder.Path() / name);
    }
    // The expected path is built from the case's own folder, so a found mask must come back with
    // the same folder part as the sheet's path.
    const std::string expected = *c.found == '\0' ? "" : folder.File(c.found);
    EXPECT_EQ(FindMaskInOtherCase(folder.File(c.units)), expected);
  }
#endif
}

// A path without a folder part is looked up in the current folder, and the
// result keeps the path's own form.
TEST_F(MaskLookupTest, LooksInTheCurrentFolderForABareName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file systems ignore letter case: the exact name already opens such a "
                  "mask, so there is nothing to find";
#else
  Touch("Units_Mask.bmp");
  const test::CurrentFolderScope inFolder(folder_.Path());
  // The sheet's path has no folder part here, so the answer is the bare name and not a path made
  // absolute.
  EXPECT_EQ(FindMaskInOtherCase("units.bmp"), "Units_Mask.bmp");
#endif
}

TEST_F(MaskLookupTest, FindsNothingWhereNothingCanBeListedOrTheMaskIsUsed) {
  Touch("units_mask.bmp");
  // The exact name exists, so there is nothing to find in another case.
  EXPECT_EQ(FindMaskInOtherCase(folder_.File("units.bmp")), "");
  // A folder that doesn't exist can't be listed, so the result is empty rather than an error.
  EXPECT_EQ(FindMaskInOtherCase(folder_.File("missing/units.bmp")), "");
  Touch("plain");
  EXPECT_EQ(FindMaskInOtherCase(folder_.File("plain/units.bmp")), ""); // not a folder
#ifdef _WIN32
  // The file system finds the mask by its name in any case: it is used.
  Touch("OTHER_MASK.BMP");
  // Windows opens OTHER_MASK.BMP under the name other_mask.bmp, so it counts as used and is not
  // reported.
  EXPECT_EQ(FindMaskInOtherCase(folder_.File("other.bmp")), "");
#endif
}

} // namespace
} // namespace tamblor

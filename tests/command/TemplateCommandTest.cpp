// The template command called directly.

#include "command/TemplateCommand.h"
#include "bitmap/BitmapWriter.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "sheet/UnpackSpriteFile.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblor {
namespace {

// A file already at the mask's name, b_mask.bmp beside b.bmp, sets maskThere and is left as it
// was.
TEST(WriteTemplateTest, WritesTheBlankSheetAndSaysWhetherAMaskIsThere) {
  const test::TempFolder folder;
  const TemplateOutcome alone = WriteTemplate(folder.File("a.bmp"));
  EXPECT_FALSE(alone.maskThere);
  // The new file holds exactly the serialised blank sheet.
  EXPECT_EQ(test::ReadBytes(folder.File("a.bmp")), SerializeBitmap(BlankSheet()));

  // One byte is enough: only the file's presence at the mask's name matters, not its content.
  test::WriteBytes(folder.File("b_mask.bmp"), {std::byte{1}});
  EXPECT_TRUE(WriteTemplate(folder.File("b.bmp")).maskThere);
  EXPECT_EQ(test::ReadBytes(folder.File("b_mask.bmp")), std::vector<std::byte>{std::byte{1}});
}

// A taken name is refused with template's own text, not the platform's;
// other failures keep theirs.
TEST(WriteTemplateTest, RefusesATakenNameAndANameWithoutBmp) {
  const test::TempFolder folder;
  const std::string path = folder.File("units.bmp");
  test::WriteBytes(path, {std::byte{7}});
  struct Case {
    std::string path;
    std::int32_t number;
    // When empty, only the number and the source are checked.
    std::string description; // empty: any
  };
  const std::vector<Case> cases = {
      {path, platform_errors::kFileExists, kTemplateExistsText},
      {folder.File("units.png"), errors::kNotBmpName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      (void)WriteTemplate(c.path);
      ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_EQ(error.Source(), c.path);
      if (!c.description.empty()) {
        EXPECT_EQ(error.Description(), c.description);
      }
    }
  }
  // Neither refusal wrote anything: the taken file keeps its single byte, and no other file
  // appeared in the folder.
  EXPECT_EQ(test::ReadBytes(path), std::vector<std::byte>{std::byte{7}});
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"units.bmp"});
}

} // namespace
} // namespace tamblor

// Every command that writes says so when it could not remove a temporary
// file it no longer needs: the run succeeds (its files are in place), and
// every file it left is named after the success text.

#include "cli/CliRunner.h"
#include "files/FileFaults.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> files;      // there before the run
  std::vector<std::string> args;       // "{}" stands for the folder's path with its separator
  bool replacesWithSecondName = false; // removes a second name of a file it replaced
};

void Prepare(const test::TempFolder& folder, const Case& c) {
  for (const std::string& name : c.files) {
    if (name == "units.bmp") {
      test::WriteBitmap(folder.File(name), test::UnitsSheet().Pixels());
    } else if (name == "unit.bmp") {
      test::WriteBitmap(folder.File(name), test::Picture(64, 64, test::kBlack));
    } else if (name == "Static.spr") {
      test::WriteBytes(folder.File(name), SerializeSpriteFile(test::WorkedExampleFile()));
    } else {
      test::WriteBytes(folder.File(name), std::vector<std::byte>(7, std::byte{1}));
    }
  }
}

test::CliRun RunCase(const test::TempFolder& folder, const Case& c) {
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (arg.starts_with("{}")) {
      arg = folder.File(arg.substr(2));
    }
    args.push_back(arg);
  }
  return test::RunTamblorCli(args);
}

TEST(LeftFilesCliTest, EveryFileARunLeavesIsNamedAfterItsSuccess) {
  const std::vector<Case> cases = {
      {"convert, both files there",
       {"units.bmp", "Static.spr", "Static.spr.bak"},
       {"convert", "--backup", "replace", "{}units.bmp"},
       true},
      {"replace, both files there",
       {"unit.bmp", "Static.spr", "Static.spr.bak"},
       {"replace", "--backup", "replace", "{}Static.spr", "40", "{}unit.bmp"},
       true},
      {"unpack", {"Static.spr"}, {"unpack", "{}Static.spr", "{}units.bmp"}},
      {"unpack --force",
       {"Static.spr", "units.bmp", "units_mask.bmp"},
       {"unpack", "--force", "{}Static.spr", "{}units.bmp"},
       true},
      {"template", {}, {"template", "{}units.bmp"}},
      {"preview", {"Static.spr"}, {"preview", "{}Static.spr", "{}preview.png"}},
      {"to-bmp", {"unit.bmp"}, {"to-bmp", "{}unit.bmp", "{}copy.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder clean;
    Prepare(clean, c);
    const test::CliRun cleanRun = RunCase(clean, c);
    ASSERT_EQ(cleanRun.exitCode, 0) << cleanRun.err;
    EXPECT_EQ(cleanRun.out.find("Note:"), std::string::npos);

    test::TempFolder folder;
    Prepare(folder, c);
    SetFileFaultHook([](const FileEvent& event) {
      return event.call == FileCall::Remove ? test::os_error::kAccessDenied : 0;
    });
    const test::CliRun run = RunCase(folder, c);
    SetFileFaultHook({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> stray;
    const std::vector<std::string> expected = clean.Listing();
    for (const std::string& name : folder.Listing()) {
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
        stray.push_back(name);
      }
    }
    if (c.replacesWithSecondName) {
      EXPECT_FALSE(stray.empty());
    }
    // After the success text, the note with every file left, one a line.
    const std::size_t note = run.out.find("Note:");
    EXPECT_EQ(note != std::string::npos, !stray.empty()) << run.out;
    for (const std::string& name : stray) {
      EXPECT_NE(run.out.find('\n' + folder.File(name) + '\n', note), std::string::npos)
          << name << " not named in:\n"
          << run.out;
    }
  }
}

} // namespace
} // namespace tamblor

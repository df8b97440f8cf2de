// A file that another program puts under an output's name while a command
// works is never replaced, nor removed by the command's undo: the command
// fails with 58 naming it, and every other file is as it was. Each output
// of the writers: convert's new Static.spr and its backup's name, unpack's
// sheet and mask.

#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/UnpackCommand.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/FaultSweep.h"
#include "support/Faults.h"
#include "support/RecordingDialogs.h"
#include "support/SpriteFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

enum class Command { Convert, Unpack, UnpackForce };

// When the file appears: before the commit looks at the name again (as
// the first new file is staged), or between that look and the rename.
enum class Moment { BeforeTheLook, AtTheRename };

struct Case {
  const char* name;
  Command command;
  std::vector<const char*> older; // the files there before, beside the sheet or Static.spr
  const char* appearing;
  Moment moment;
};

const std::vector<std::byte> kTheirs(12, std::byte{0x5A});

// The file of another program that appears at name, once, at moment.
FileFaultHook Appearing(const std::string& name, Moment moment) {
  return [name, moment, appeared = false](const FileEvent& event) mutable {
    const bool now = moment == Moment::BeforeTheLook
                         ? event.call == FileCall::Create
                         : (event.call == FileCall::Rename || event.call == FileCall::Link) &&
                               event.target == name;
    if (now && !appeared) {
      test::WriteBytes(name, kTheirs);
      appeared = true;
    }
    return 0;
  };
}

// Its name, for the test names that CTest shows.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class NameAppearsTest : public ::testing::TestWithParam<Case> {
protected:
  void TearDown() override { SetFileFaultHook({}); }

  // Runs the command: the text of its error, or nothing when it succeeded.
  std::optional<std::string> Run() {
    if (GetParam().command == Command::Convert) {
      test::RecordingDialogs dialogs;
      dialogs.answers = {BackupAnswer::Yes};
      if (RunGeneration(folder_.File("units.bmp"), {}, dialogs) == CommandOutcome::Succeeded) {
        return std::nullopt;
      }
      return dialogs.events.back();
    }
    const std::optional<ErrorInfo> error = test::CaughtError([&] {
      UnpackToSheet(folder_.File("Static.spr"), folder_.File("units.bmp"),
                    GetParam().command == Command::UnpackForce);
    });
    if (!error) {
      return std::nullopt;
    }
    return "warning: " + error->MessageText();
  }

  test::TempFolder folder_;
};

TEST_P(NameAppearsTest, IsNeitherReplacedNorRemoved) {
  const Case& c = GetParam();
  if (c.command == Command::Convert) {
    test::WriteBitmap(folder_.File("units.bmp"), test::UnitsSheet().Pixels());
  } else {
    test::WriteBytes(folder_.File("Static.spr"), SerializeSpriteFile(test::WorkedExampleFile()));
  }
  for (const char* older : c.older) {
    test::WriteBytes(folder_.File(older), std::vector<std::byte>(20, std::byte{1}));
  }
  test::FolderSnapshot expected = test::SnapshotOf(folder_.Path());
  expected[c.appearing] = kTheirs;

  SetFileFaultHook(Appearing(folder_.File(c.appearing), c.moment));
  const std::optional<std::string> shown = Run();
  SetFileFaultHook({});
  ASSERT_TRUE(shown) << "the run succeeded";
  // The platform's own text follows, which differs on Windows.
  EXPECT_EQ(shown->rfind("warning: " + folder_.File(c.appearing) + " caused an error (#58):\n", 0),
            0U)
      << *shown;
  EXPECT_EQ(test::SnapshotOf(folder_.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, NameAppearsTest,
    ::testing::Values(
        Case{"NewStaticSpr", Command::Convert, {}, "Static.spr", Moment::AtTheRename},
        Case{
            "NewStaticSprBeforeTheLook", Command::Convert, {}, "Static.spr", Moment::BeforeTheLook},
        Case{"Backup", Command::Convert, {"Static.spr"}, "Static.spr.bak", Moment::AtTheRename},
        Case{"BackupBeforeTheLook",
             Command::Convert,
             {"Static.spr"},
             "Static.spr.bak",
             Moment::BeforeTheLook},
        Case{"UnpackSheet", Command::Unpack, {}, "units.bmp", Moment::AtTheRename},
        Case{"UnpackMask", Command::Unpack, {}, "units_mask.bmp", Moment::AtTheRename},
        Case{"UnpackMaskBeforeTheLook",
             Command::Unpack,
             {},
             "units_mask.bmp",
             Moment::BeforeTheLook},
        Case{"UnpackForceMask", Command::UnpackForce, {}, "units_mask.bmp", Moment::AtTheRename},
        Case{"UnpackForceMaskBesideAnOlderSheet",
             Command::UnpackForce,
             {"units.bmp"},
             "units_mask.bmp",
             Moment::AtTheRename},
        Case{"UnpackForceSheetBesideAnOlderMask",
             Command::UnpackForce,
             {"units_mask.bmp"},
             "units.bmp",
             Moment::AtTheRename}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace tamblor

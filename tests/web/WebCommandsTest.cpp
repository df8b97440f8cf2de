#include "web/WebCommands.h"

#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "command/OutputName.h"
#include "command/ToBmpCommand.h"
#include "command/ToBmpName.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "picture/PngReader.h"
#include "picture/TestPng.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/SheetGrid.h"
#include "spritefile/PixelWord.h"
#include "spritefile/SpriteFile.h"
#include "spritefile/SpriteFileReader.h"
#include "support/BitmapWriter.h"
#include "support/PlatformErrors.h"
#include "support/RandomSheet.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tamblor::web {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

Bytes AsBytes(const std::vector<std::byte>& bytes) {
  Bytes out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return std::to_integer<std::uint8_t>(b); });
  return out;
}

Bytes Bitmap(const test::Picture& picture) {
  return AsBytes(test::EncodeBitmap(picture));
}

// Points the temporary folder (std::filesystem::temp_directory_path, where
// the commands make their run folders) at a folder of the test's own while
// it lives, so that runs of tests at the same time do not see each other's.
class OwnTemporaryFolder {
public:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";
#else
  static constexpr const char* kVariable = "TMPDIR";
#endif
  OwnTemporaryFolder() {
    if (const char* value = std::getenv(kVariable)) {
      saved_ = value;
    }
    Set(folder_.Path().string());
  }
  ~OwnTemporaryFolder() {
    Set(saved_.value_or(""));
  }
  OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
  OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

  // What is in it: the run folders left behind.
  [[nodiscard]] std::vector<std::string> Listing() const {
    return folder_.Listing();
  }

private:
  static void Set(const std::string& value) {
#ifdef _WIN32
    _putenv_s(kVariable, value.c_str());
#else
    if (value.empty()) {
      unsetenv(kVariable);
    } else {
      setenv(kVariable, value.c_str(), 1);
    }
#endif
  }

  TempFolder folder_;
  std::optional<std::string> saved_;
};

// Every test leaves the current folder as it found it and no run folder behind.
class WebCommandsTest : public ::testing::Test {
protected:
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), start_);
    EXPECT_EQ(temporary_.Listing(), std::vector<std::string>{});
  }

private:
  fs::path start_ = fs::current_path();
  OwnTemporaryFolder temporary_;
};

// The sprite file the convert command writes beside the sheet on disk.
Bytes ConvertedOnDisk(const test::RandomSheet& random) {
  TempFolder folder;
  test::WriteBitmap(folder.File("units.bmp"), random.sheet.Pixels());
  if (random.mask) {
    test::WriteBitmap(folder.File("units_mask.bmp"), *random.mask);
  }
  test::RecordingDialogs dialogs;
  EXPECT_EQ(RunGeneration(folder.File("units.bmp"), random.options, dialogs),
            CommandOutcome::Succeeded);
  return AsBytes(test::ReadBytes(folder.File("Static.spr")));
}

std::vector<NamedFile> SheetFiles(const test::RandomSheet& random) {
  std::vector<NamedFile> files{{"units.bmp", Bitmap(random.sheet.Pixels())}};
  if (random.mask) {
    files.push_back({"units_mask.bmp", Bitmap(*random.mask)});
  }
  return files;
}

TEST_F(WebCommandsTest, ConvertGivesTheFileTheCommandWritesOnDisk) {
  for (const bool withMask : {false, true}) {
    const test::RandomSheet random = test::MakeRandomSheet(withMask ? 7U : 8U, withMask);
    const RunResult result = Convert(SheetFiles(random), "units.bmp", random.options);
    ASSERT_EQ(result.outcome, CommandOutcome::Succeeded);
    ASSERT_EQ(result.files.size(), 1U);
    EXPECT_EQ(result.files[0].name, "Static.spr");
    EXPECT_EQ(result.files[0].bytes, ConvertedOnDisk(random)) << "with mask " << withMask;
    ASSERT_EQ(result.messages.size(), 1U);
    // The desktop's box names the mask read; so does the page's.
    EXPECT_EQ(result.messages[0].text, std::string(kDownloadSuccessText) +
                                           "\nMade from units.bmp (" +
                                           (withMask ? "mask: units_mask.bmp" : "no mask") + ").");
  }
}

TEST_F(WebCommandsTest, TheSampleIsASheetAndItsMaskThatConvert) {
  const RunResult sample = Sample();
  ASSERT_EQ(sample.outcome, CommandOutcome::Succeeded);
  ASSERT_EQ(sample.files.size(), 2U);
  EXPECT_EQ(sample.files[0].name, "units.bmp");
  EXPECT_EQ(sample.files[1].name, MaskNameFor("units.bmp"));
  const RunResult converted = Convert(sample.files, "units.bmp", {});
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);
  // The mask was found and used: without it the file differs.
  const RunResult unmasked = Convert({sample.files[0]}, "units.bmp", {});
  ASSERT_EQ(unmasked.outcome, CommandOutcome::Succeeded);
  EXPECT_NE(converted.files[0].bytes, unmasked.files[0].bytes);
}

// That result failed with no file and one error message, which starts with start.
void ExpectFailed(const RunResult& result, const std::string& start) {
  EXPECT_EQ(result.outcome, CommandOutcome::Failed);
  EXPECT_TRUE(result.files.empty());
  ASSERT_EQ(result.messages.size(), 1U);
  EXPECT_EQ(result.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(result.messages[0].text.rfind(start, 0), 0U) << result.messages[0].text;
}

TEST_F(WebCommandsTest, AFailureIsTheCommandsErrorMessageAndNoFile) {
  ExpectFailed(Convert({{"units.bmp", {'B', 'M', 0}}}, "units.bmp", {}),
               "units.bmp caused an error (#");
}

// The page shows an error's hint under it, as the command line prints it
// but offering the page's own button for to-bmp: read from the run's files,
// so before they go.
TEST_F(WebCommandsTest, ARefusedPictureComesWithItsHint) {
  const Bytes deepSheet =
      AsBytes(test::EncodeBitmap(test::Picture(kSheetSide, kSheetSide), {.bitCount = 32}));
  const std::string toBmp = std::string("press \"") + kMakeSheetButton + "\" below";

  const RunResult converted = Convert({{"units.bmp", deepSheet}}, "units.bmp", {});
  ASSERT_EQ(converted.messages.size(), 1U);
  const Message& refusal = converted.messages[0];
  EXPECT_EQ(refusal.text, "units.bmp caused an error (#514):\nNot a true color bitmap");
  EXPECT_EQ(refusal.hint.rfind("the bitmap has 32 bits per pixel", 0), 0U) << refusal.hint;
  EXPECT_TRUE(refusal.hint.ends_with(toBmp)) << refusal.hint;
  EXPECT_EQ(refusal.toBmpFile, "units.bmp");
  // Read while the run's files were there: here no such file is left.
  EXPECT_EQ(FailureHint({514, "units.bmp", "Not a true color bitmap"}), std::nullopt);

  const SheetView viewed = ViewSheet({{"units.bmp", deepSheet}}, "units.bmp");
  ASSERT_TRUE(viewed.error);
  EXPECT_EQ(*viewed.error, refusal.text);
  EXPECT_EQ(viewed.hint, refusal.hint);

  const RunResult png = Convert({{"units.png", deepSheet}}, "units.png", {});
  ASSERT_EQ(png.messages.size(), 1U);
  EXPECT_TRUE(png.messages[0].hint.ends_with(toBmp)) << png.messages[0].hint;
  EXPECT_EQ(png.messages[0].toBmpFile, "units.png");

  // An error about no picture has none.
  const RunResult twice =
      Convert({{"units.bmp", deepSheet}, {"units.bmp", deepSheet}}, "units.bmp", {});
  ASSERT_EQ(twice.messages.size(), 1U);
  EXPECT_EQ(twice.messages[0].hint, "");
  EXPECT_EQ(twice.messages[0].toBmpFile, "");
}

// What tamblor-cli to-bmp writes for picture (saved in a folder of its own
// under name): the bitmap's bytes and its report.
struct NativeToBmp {
  Bytes bitmap;
  std::string report;
};
NativeToBmp ToBmpOnDisk(const NamedFile& picture, bool asMask) {
  TempFolder folder;
  test::WriteBytes(folder.File(picture.name),
                   std::vector<std::byte>(reinterpret_cast<const std::byte*>(picture.bytes.data()),
                                          reinterpret_cast<const std::byte*>(
                                              picture.bytes.data() + picture.bytes.size())));
  const std::string output = folder.File("native.bmp");
  const ToBmpOutcome outcome =
      WriteToBmp(folder.File(picture.name), output, {.mask = asMask},
                 [](std::span<const std::byte> bytes) { return DecodePng(bytes); });
  return {AsBytes(test::ReadBytes(output)),
          ToBmpReport(outcome, picture.name, ToBmpOutputPath(picture.name))};
}

// A sheet and its mask saved by an editor as RGBA PNG (the key colour and
// the mask's black transparent): the page's to-bmp gives the bytes that the
// command line's gives, and those convert into the Static.spr of the same
// sheet saved as 24 bits.
TEST_F(WebCommandsTest, ToBmpGivesTheCommandLinesBitmapOfAPngSheet) {
  const test::RandomSheet random = test::MakeRandomSheet(29U, true);
  const test::Picture& sheet = random.sheet.Pixels();
  const test::Picture& mask = *random.mask;
  const NamedFile savedSheet{"units.png",
                             AsBytes(test::RgbaPng({&sheet, test::ClearKeyColour(sheet)}))};
  const NamedFile savedMask{"drawn.png",
                            AsBytes(test::RgbaPng({&mask, [&](std::int32_t x, std::int32_t y) {
                                                     return mask.At(x, y) == Rgb24{};
                                                   }}))};

  std::vector<NamedFile> made;
  for (const auto& [picture, asMask] : {std::pair{savedSheet, false}, std::pair{savedMask, true}}) {
    SCOPED_TRACE(picture.name);
    const RunResult result = ToBmp(picture, asMask);
    ASSERT_EQ(result.outcome, CommandOutcome::Succeeded);
    ASSERT_EQ(result.files.size(), 1U);
    EXPECT_EQ(result.files[0].name, ToBmpOutputPath(picture.name));
    const NativeToBmp native = ToBmpOnDisk(picture, asMask);
    EXPECT_EQ(result.files[0].bytes, native.bitmap);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(result.messages[0].text + '\n', native.report);
    made.push_back(result.files[0]);
  }
  made[1].name = MaskNameFor(made[0].name);
  const RunResult converted = Convert(made, made[0].name, random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);
  EXPECT_EQ(converted.files[0].bytes, ConvertedOnDisk(random));
}

// A bitmap gets the name that the hints offer; a picture to-bmp cannot read
// fails with the command's error and no file.
TEST_F(WebCommandsTest, ToBmpRewritesABitmapAndRefusesABrokenPicture) {
  const test::Picture sheet = test::MakeRandomSheet(30U, false).sheet.Pixels();
  const NamedFile bitmap{"units.bmp", Bitmap(sheet)};
  const RunResult rewritten = ToBmp(bitmap, false);
  ASSERT_EQ(rewritten.outcome, CommandOutcome::Succeeded) << rewritten.messages.at(0).text;
  ASSERT_EQ(rewritten.files.size(), 1U);
  EXPECT_EQ(rewritten.files[0].name, "units-24bit.bmp");
  EXPECT_EQ(rewritten.files[0].bytes, ToBmpOnDisk(bitmap, false).bitmap);

  Bytes cut = AsBytes(test::RgbaPng({&sheet, [](std::int32_t, std::int32_t) { return false; }}));
  cut.resize(cut.size() / 2);
  ExpectFailed(ToBmp({"units.png", cut}, false), "units.png caused an error (#521)");
}

// A name from the browser must not reach outside the run's folder.
TEST_F(WebCommandsTest, NamesThatAreNotPlainFileNamesAreRefused) {
  const test::RandomSheet random = test::MakeRandomSheet(3U, false);
  const Bytes sheet = Bitmap(random.sheet.Pixels());
  const std::vector<std::string> names = {"",
                                          ".",
                                          "..",
                                          "../units.bmp",
                                          "folder/units.bmp",
                                          "folder\\units.bmp",
                                          "/units.bmp",
                                          std::string("units\0.bmp", 10)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (const bool asSheetName : {false, true}) {
      const RunResult result = asSheetName ? Convert({{"units.bmp", sheet}}, name, {})
                                           : Convert({{name, sheet}}, "units.bmp", {});
      EXPECT_EQ(result.outcome, CommandOutcome::Failed);
      ASSERT_EQ(result.messages.size(), 1U);
      EXPECT_NE(result.messages[0].text.find("caused an error (#52):\nBad file name or number"),
                std::string::npos)
          << result.messages[0].text;
    }
  }
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "units.bmp"));
}

TEST_F(WebCommandsTest, TwoFilesOfOneNameAreRefused) {
  const Bytes sheet = Bitmap(test::MakeRandomSheet(4U, false).sheet.Pixels());
  const RunResult result = Convert({{"units.bmp", sheet}, {"units.bmp", sheet}}, "units.bmp", {});
  EXPECT_EQ(result.outcome, CommandOutcome::Failed);
  ASSERT_EQ(result.messages.size(), 1U);
  EXPECT_EQ(result.messages[0].text, "units.bmp caused an error (#58):\nFile already exists");
}

TEST_F(WebCommandsTest, UnpackedFilesConvertBackIntoTheSameBytes) {
  const test::RandomSheet random = test::MakeRandomSheet(11U, true);
  const RunResult converted = Convert(SheetFiles(random), "units.bmp", random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);

  const UnpackRun unpacked = Unpack(converted.files[0]);
  ASSERT_EQ(unpacked.run.outcome, CommandOutcome::Succeeded);
  ASSERT_FALSE(unpacked.run.files.empty());
  EXPECT_EQ(unpacked.run.files[0].name, kUnpackedSheetName);
  const RunResult again = Convert(unpacked.run.files, kUnpackedSheetName, unpacked.options);
  ASSERT_EQ(again.outcome, CommandOutcome::Succeeded);
  EXPECT_EQ(again.files[0].bytes, converted.files[0].bytes);
}

// A picture's name at the limit: it is replaced without a mask, and a mask
// given with it, which could have no name, is refused naming that name.
TEST_F(WebCommandsTest, APictureNamedAtTheLimitTakesNoMask) {
  const RunResult converted =
      Convert(SheetFiles(test::MakeRandomSheet(3U, false)), "units.bmp", {});
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);
  const NamedFile picture{std::string(kLongestName - 4, 'u') + ".bmp",
                          Bitmap(test::Picture(kCellSize, kCellSize))};
  EXPECT_EQ(Replace(converted.files[0], 7, picture, {}, {}, {}).outcome, CommandOutcome::Succeeded);

  const RunResult masked =
      Replace(converted.files[0], 7, picture, NamedFile{"mask.bmp", picture.bytes}, {}, {});
  const std::string maskName = std::string(kLongestName - 4, 'u') + "_mask.bmp";
  ExpectFailed(masked, maskName + " caused an error (#75");
  EXPECT_NE(masked.messages[0].text.find("Choose a shorter name for the picture."),
            std::string::npos);
}

// Unit heights of the sprite file in a run's result.
std::vector<std::int32_t> Heights(const NamedFile& spriteFile) {
  std::vector<std::byte> bytes(spriteFile.bytes.size());
  std::transform(spriteFile.bytes.begin(), spriteFile.bytes.end(), bytes.begin(),
                 [](std::uint8_t b) { return std::byte{b}; });
  std::vector<std::int32_t> heights;
  for (const SpriteRecord& sprite : ParseSpriteFile(bytes, spriteFile.name).sprites) {
    heights.push_back(sprite.height);
  }
  return heights;
}

// The page passes no choice to keep the replaced unit's health bar at the
// file's height, as the command line does without --hide or --show.
TEST_F(WebCommandsTest, ReplaceKeepsTheHealthBarUnlessChosen) {
  test::RandomSheet random = test::MakeRandomSheet(13U, false);
  random.options.hideHealthBar.fill(false);
  random.options.hideHealthBar[40] = true;
  random.options.iconHeight = 1024;
  const RunResult converted = Convert(SheetFiles(random), "units.bmp", random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);
  const NamedFile picture{"unit.bmp", Bitmap(test::Picture(64, 64))};

  struct Case {
    int index;
    std::optional<bool> hide;
    std::optional<std::int16_t> height;
    std::int32_t expectedHeight;
    const char* healthText;
  };
  for (const Case& c : {Case{40, {}, {}, 1024, "hidden (unit icon height 1024)"},
                        Case{5, {}, {}, 64, "shown"}, Case{40, false, {}, 64, "shown"},
                        Case{5, true, {}, 1024, "hidden (unit icon height 1024)"}}) {
    SCOPED_TRACE(c.index);
    const RunResult result = Replace(converted.files[0], c.index, picture, {}, c.hide, c.height);
    ASSERT_EQ(result.outcome, CommandOutcome::Succeeded);
    ASSERT_EQ(result.files.size(), 1U);
    EXPECT_EQ(result.files[0].name, "Static.spr");
    std::vector<std::int32_t> expected = Heights(converted.files[0]);
    expected[static_cast<std::size_t>(c.index)] = c.expectedHeight;
    EXPECT_EQ(Heights(result.files[0]), expected);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].text.rfind("Unit " + std::to_string(c.index) + " (cell row ", 0),
              0U);
    EXPECT_NE(result.messages[0].text.find(std::string("\nIts health bar is ") + c.healthText),
              std::string::npos)
        << result.messages[0].text;
  }

  const RunResult refused = Replace(converted.files[0], 5, picture, {}, true, 512);
  EXPECT_EQ(refused.outcome, CommandOutcome::Failed);
  EXPECT_TRUE(refused.files.empty());
  ASSERT_EQ(refused.messages.size(), 1U);
  EXPECT_EQ(refused.messages[0].text.rfind("Static.spr caused an error (#520):\nThe health bar "
                                           "of unit 5 cannot be hidden at icon height 512: unit "
                                           "40 is hidden at 1024",
                                           0),
            0U)
      << refused.messages[0].text;
}

TEST_F(WebCommandsTest, ViewingASpriteFileDrawsItOrSaysWhyNot) {
  const test::RandomSheet random = test::MakeRandomSheet(12U, true);
  const RunResult converted = Convert(SheetFiles(random), "units.bmp", random.options);
  ASSERT_EQ(converted.outcome, CommandOutcome::Succeeded);

  const SpriteFileView view = ViewSpriteFile(converted.files[0], true);
  ASSERT_FALSE(view.error) << *view.error;
  EXPECT_EQ(view.width, 586);
  EXPECT_EQ(view.height, 586);
  EXPECT_EQ(view.pixels.size(), 586U * 586U * 3U);
  EXPECT_EQ(view.inspection.sprites.size(), 81U);
  EXPECT_TRUE(view.inspection.AllHold());

  const SpriteFileView damaged = ViewSpriteFile({"Static.spr", Bytes(40, 7)}, false);
  EXPECT_EQ(damaged.error, "Static.spr caused an error (#515):\nInvalid sprite file");
}

TEST_F(WebCommandsTest, ViewingASheetGivesItsPictureTopRowFirstAndItsFindings) {
  test::UnitsSheet sheet;
  sheet.Cell(10, 5, 6) = Rgb24{.blue = 250, .green = 2, .red = 250}; // near magenta
  for (int cell = 0; cell < 81; ++cell) {                            // key: the cell's top-left
    sheet.Cell(cell, 0, 0) = kMagenta;
  }
  sheet.Pixels().At(0, 0) = Rgb24{.blue = 1, .green = 2, .red = 3};
  const SheetView view = ViewSheet({{"units.bmp", Bitmap(sheet.Pixels())}}, "units.bmp");
  ASSERT_FALSE(view.error) << *view.error;
  EXPECT_EQ(view.maskName, "");
  ASSERT_EQ(view.pixels.size(), 586U * 586U * 3U);
  EXPECT_EQ((Bytes{view.pixels[0], view.pixels[1], view.pixels[2]}), (Bytes{3, 2, 1}));
  ASSERT_FALSE(view.findings.empty());
  EXPECT_EQ(view.findings[0].sprites, std::vector<int>{10});
  EXPECT_TRUE(view.findings[0].error) << "near magenta comes out transparent for certain";

  // Notes of one kind share a line, as check prints them, that names each unit.
  for (const int cell : {20, 21, 30}) { // the key colour between white pixels, which show
    sheet.Cell(cell, 31, 30) = kMagenta;
  }
  const SheetView holes = ViewSheet({{"units.bmp", Bitmap(sheet.Pixels())}}, "units.bmp");
  ASSERT_EQ(holes.findings.size(), 2U);
  EXPECT_EQ(holes.findings[1].sprites, (std::vector<int>{20, 21, 30}));
  EXPECT_FALSE(holes.findings[1].error);
  EXPECT_EQ(holes.findings[1].text.rfind("note: units 20-21, 30: 3 pixels in all ", 0), 0U)
      << holes.findings[1].text;

  const SheetView tooSmall =
      ViewSheet({{"units.bmp", Bitmap(test::Picture(100, 100))}}, "units.bmp");
  ASSERT_TRUE(tooSmall.error);
  EXPECT_EQ(tooSmall.error->rfind("units.bmp caused an error (#517):", 0), 0U) << *tooSmall.error;
}

std::vector<std::string> NamesOf(const std::vector<NamedFile>& files) {
  std::vector<std::string> names(files.size());
  std::transform(files.begin(), files.end(), names.begin(),
                 [](const NamedFile& file) { return file.name; });
  return names;
}

// A run of a page command that writes files, as the page makes it: the
// files it stages and the files it gives back, by name.
struct PageRun {
  std::string command;
  std::function<RunResult()> run;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// A run of every page command that writes files, each on inputs of its own.
std::vector<PageRun> PageRuns() {
  const test::RandomSheet random = test::MakeRandomSheet(21U, true);
  const std::vector<NamedFile> sheet = SheetFiles(random);
  const RunResult converted = Convert(sheet, "units.bmp", random.options);
  EXPECT_EQ(converted.outcome, CommandOutcome::Succeeded);
  const NamedFile spriteFile = converted.files.at(0);
  const NamedFile unit{"unit.bmp", Bitmap(test::Picture(kCellSize, kCellSize))};
  const NamedFile unitMask{MaskNameFor(unit.name), Bitmap(test::Picture(kCellSize, kCellSize))};
  const GenerationOptions options = random.options;
  return {
      {"convert",
       [=] { return Convert(sheet, "units.bmp", options); },
       NamesOf(sheet),
       {kOutputFileName}},
      {"replace",
       [=] { return Replace(spriteFile, 3, unit, unitMask, {}, {}); },
       {spriteFile.name, unit.name, unitMask.name},
       {spriteFile.name}},
      {"unpack",
       [=] { return Unpack(spriteFile).run; },
       {spriteFile.name},
       {kUnpackedSheetName, MaskNameFor(kUnpackedSheetName)}},
      {"to-bmp", [=] { return ToBmp(unit, false); }, {unit.name}, {ToBmpOutputPath(unit.name)}},
      {"template", [] { return Template(); }, {}, {kUnpackedSheetName}},
  };
}

// Runs run with the file layer's calls traced into trace, the call at
// failAt (from 0) failing with error.
RunResult FaultedRun(const std::function<RunResult()>& run, std::size_t failAt, int error,
                     std::vector<FileEvent>& trace) {
  SetFileFaultHook([&](const FileEvent& event) {
    trace.push_back(event);
    return trace.size() - 1 == failAt ? error : 0;
  });
  RunResult result = run();
  SetFileFaultHook({});
  return result;
}

// The result of a run that failed: no file, no report of success, and the
// failure shown last, as the error box shows it.
void ExpectShownFailure(const RunResult& result) {
  EXPECT_EQ(result.outcome, CommandOutcome::Failed);
  EXPECT_TRUE(result.files.empty());
  for (const Message& message : result.messages) {
    EXPECT_EQ(message.icon, MessageIcon::Warning) << "a report beside a failure: " << message.text;
  }
  ASSERT_FALSE(result.messages.empty());
  EXPECT_NE(result.messages.back().text.find(" caused an error (#"), std::string::npos)
      << result.messages.back().text;
}

// The index of the last call in calls that matches, or SIZE_MAX.
template <typename Match>
std::size_t LastCall(const std::vector<FileEvent>& calls, Match&& match) {
  std::size_t last = SIZE_MAX;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (match(calls[i])) {
      last = i;
    }
  }
  return last;
}

// Every call of the file layer that the page makes around a command fails
// in turn: the staging of its files (up to the last one's naming) and their
// reading back (from the opening of the first output). Each such run fails
// as the page shows a failure, with no file, or, where the call is only a
// look that a later call makes again, gives the very files of a run without
// the failure. (The command's own calls in between are swept in its tests.)
TEST_F(WebCommandsTest, EveryFailingFileCallOfTheStagingFailsTheRun) {
  for (const PageRun& page : PageRuns()) {
    SCOPED_TRACE(page.command);
    std::vector<FileEvent> calls;
    const RunResult clean = FaultedRun(page.run, SIZE_MAX, 0, calls);
    ASSERT_EQ(clean.outcome, CommandOutcome::Succeeded);
    ASSERT_EQ(NamesOf(clean.files), page.outputs);
    // The naming of the last file staged (a link, or a rename where the file
    // system has no links); none when nothing is staged.
    const auto naming = std::find_if(calls.begin(), calls.end(), [&](const FileEvent& event) {
      return (event.call == FileCall::Link || event.call == FileCall::Rename) &&
             !page.inputs.empty() && event.target == page.inputs.back();
    });
    ASSERT_EQ(naming == calls.end(), page.inputs.empty());
    const std::size_t staged =
        naming == calls.end() ? SIZE_MAX : static_cast<std::size_t>(naming - calls.begin());
    const std::size_t readBack = LastCall(calls, [&](const FileEvent& event) {
      return event.call == FileCall::Open && event.path == page.outputs.front();
    });
    ASSERT_NE(readBack, SIZE_MAX);
    for (std::size_t failAt = 0; failAt < calls.size(); ++failAt) {
      if (failAt > staged + 1 && failAt < readBack) { // staged + 1: its folder's flush
        continue;
      }
      SCOPED_TRACE(testing::Message()
                   << "call " << failAt << " of " << calls.size() << ", kind "
                   << static_cast<int>(calls[failAt].call) << " on " << calls[failAt].path);
      std::vector<FileEvent> trace;
      const RunResult result = FaultedRun(page.run, failAt, test::os_error::kDeviceError, trace);
      if (result.outcome != CommandOutcome::Succeeded) {
        ExpectShownFailure(result);
        continue;
      }
      ASSERT_EQ(NamesOf(result.files), page.outputs);
      for (std::size_t i = 0; i < result.files.size(); ++i) {
        EXPECT_EQ(result.files[i].bytes, clean.files[i].bytes) << result.files[i].name;
      }
    }
  }
}

// An output that is missing when the page reads it back (here its opening
// fails as if nothing were there) is a failure that names it, never an
// empty file given as a success.
TEST_F(WebCommandsTest, AnOutputThatCannotBeReadBackIsAFailureNamingIt) {
  for (const PageRun& page : PageRuns()) {
    std::vector<FileEvent> calls;
    ASSERT_EQ(FaultedRun(page.run, SIZE_MAX, 0, calls).outcome, CommandOutcome::Succeeded);
    for (const std::string& output : page.outputs) {
      SCOPED_TRACE(page.command + ", " + output);
      // The last opening of the output: the page's, after the command's own.
      const std::size_t failAt = LastCall(calls, [&](const FileEvent& event) {
        return event.call == FileCall::Open && event.path == output;
      });
      ASSERT_NE(failAt, SIZE_MAX);
      std::vector<FileEvent> trace;
      const RunResult result = FaultedRun(page.run, failAt, test::os_error::kNotFound, trace);
      ExpectShownFailure(result);
      ASSERT_FALSE(result.messages.empty());
      EXPECT_EQ(result.messages.back().text,
                PlatformError(test::os_error::kNotFound).WithSource(output).MessageText());
    }
  }
}

// A file the page cannot stage fails the run with that file's name and the
// platform's error, whichever call of its writing fails.
TEST_F(WebCommandsTest, AFileThatCannotBeStagedIsAFailureNamingIt) {
  const NamedFile unit{"unit.bmp", Bitmap(test::Picture(kCellSize, kCellSize))};
  const auto run = [&] { return ToBmp(unit, false); };
  std::vector<FileEvent> calls;
  ASSERT_EQ(FaultedRun(run, SIZE_MAX, 0, calls).outcome, CommandOutcome::Succeeded);
  // calls: the kinds of call, the first of which fails (a new file takes
  // its name by a link where the file system has them, else by a rename).
  struct Case {
    std::vector<FileCall> calls;
    int error;
  };
  // (Windows tries a look that is denied again, so a device error fails it.)
  for (const Case& c : {Case{{FileCall::Stat}, test::os_error::kDeviceError},
                        Case{{FileCall::Create}, test::os_error::kAccessDenied},
                        Case{{FileCall::Write}, test::os_error::kDiskFull},
                        Case{{FileCall::Flush}, test::os_error::kDeviceError},
                        Case{{FileCall::Link, FileCall::Rename}, test::os_error::kDiskFull}}) {
    SCOPED_TRACE(static_cast<int>(c.calls.front()));
    // The first call of that kind: the staging of the picture comes first.
    const auto first = std::find_if(calls.begin(), calls.end(), [&](const FileEvent& event) {
      return std::find(c.calls.begin(), c.calls.end(), event.call) != c.calls.end();
    });
    ASSERT_NE(first, calls.end());
    ASSERT_EQ(first->path.rfind(unit.name, 0), 0U) << first->path;
    std::vector<FileEvent> trace;
    const RunResult result =
        FaultedRun(run, static_cast<std::size_t>(first - calls.begin()), c.error, trace);
    ExpectShownFailure(result);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].text, PlatformError(c.error).WithSource(unit.name).MessageText());
  }
}

// The page's options as the command line takes them: each of the six
// heights, a flag for each unit; anything else is the command line's usage
// error, never a conversion with a height or units made up.
TEST(PageOptionsTest, TakesTheSixHeightsAndEightyOneFlags) {
  std::vector<bool> hidden(kSpriteCount, false);
  hidden[40] = true;
  for (const std::int16_t height : kIconHeights) {
    const auto options = PageOptions(height, hidden);
    ASSERT_TRUE(std::holds_alternative<GenerationOptions>(options)) << height;
    EXPECT_EQ(std::get<GenerationOptions>(options).iconHeight, height);
    EXPECT_TRUE(std::get<GenerationOptions>(options).hideHealthBar[40]);
    EXPECT_FALSE(std::get<GenerationOptions>(options).hideHealthBar[41]);
    EXPECT_FALSE(IconHeightProblem(height));
  }
}

TEST(PageOptionsTest, RefusesOtherHeightsAndListsWithTheUsageError) {
  const std::vector<bool> units(kSpriteCount, false);
  struct Case {
    int height;
    std::size_t flags;
    std::string error;
  };
  const std::string heights = "--height: expected one of 512, 640, 768, 832, 960, 1024 in "
                              "decimal digits, got ";
  const std::vector<Case> cases = {
      {0, kSpriteCount, heights + "0"},
      {-768, kSpriteCount, heights + "-768"},
      {700, kSpriteCount, heights + "700"},
      {1025, kSpriteCount, heights + "1025"},
      {768, 0, "--hide: expected a flag for each of the 81 units, got 0"},
      {768, 80, "--hide: expected a flag for each of the 81 units, got 80"},
      {768, 82, "--hide: expected a flag for each of the 81 units, got 82"},
  };
  for (const Case& c : cases) {
    const auto options = PageOptions(c.height, std::vector<bool>(c.flags, true));
    ASSERT_TRUE(std::holds_alternative<std::string>(options)) << c.error;
    EXPECT_EQ(std::get<std::string>(options), c.error);
  }
  const RunResult refused = UsageFailure(heights + "700");
  EXPECT_EQ(refused.outcome, CommandOutcome::Failed);
  ASSERT_EQ(refused.messages.size(), 1U);
  EXPECT_EQ(refused.messages[0].icon, MessageIcon::Warning);
  EXPECT_TRUE(refused.files.empty());
}

} // namespace
} // namespace tamblor::web

// Writes the fuzzers' seed corpora: small and sheet-sized bitmaps, sheets
// with and without masks in the conversion target's input format, and
// sprite files as the tool writes them, and the inputs of every command
// fuzzer (CommandInputs.h) made of those files.
// Usage: tamblor_fuzz_seeds FOLDER (makes FOLDER/bitmap, conversion, spritefile
// and a folder for each command fuzzer).

#include "CommandInputs.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <iostream>

namespace {

using tamblor::Rgb24;
namespace test = tamblor::test;

test::UnitsSheet SampleSheet(std::int32_t width, std::int32_t height) {
  test::UnitsSheet sheet(width, height);
  // Only every third unit is drawn, with a rectangle whose extent follows the index: unit 3 spans
  // x 8 to 49 and y 10 to 42.
  for (int i = 0; i < tamblor::kSpriteCount; i += 3) {
    for (int y = 10; y < 40 + i % 20; ++y) {
      for (int x = 5 + i % 30; x < 50; ++x) {
        sheet.Cell(i, x, y) =
            Rgb24{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(i * 3),
                  static_cast<std::uint8_t>(y * 6)};
      }
    }
    sheet.Cell(i, 30, 30) = Rgb24{.blue = 250, .green = 3, .red = 252}; // near magenta
  }
  return sheet;
}

test::Picture SampleMask(std::int32_t width, std::int32_t height) {
  test::Picture mask(width, height, test::kBlack);
  // One white pixel goes in every seventh column at row (x * 13) % height; for a 64 x 64 mask, x =
  // 7 lands on row 91 % 64 = 27.
  for (int x = 0; x < width; x += 7) {
    mask.At(x, (x * 13) % height) = test::kWhite;
  }
  return mask;
}

// One unit's 64 x 64 picture: a key colour around a drawn square.
test::Picture SampleUnit() {
  test::Picture unit(64, 64, Rgb24{.blue = 255, .green = 0, .red = 255});
  for (int y = 16; y < 48; ++y) {
    for (int x = 20; x < 44; ++x) {
      unit.At(x, y) = Rgb24{static_cast<std::uint8_t>(x * 4), 90, static_cast<std::uint8_t>(y * 4)};
    }
  }
  return unit;
}

void Put(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  test::WriteBytes(path.string(), bytes);
}

std::vector<std::byte> ConversionInput(std::uint8_t height, const std::vector<std::byte>& sheet,
                                       const std::vector<std::byte>& mask) {
  // This is the layout ConversionFuzz reads: byte 0 is the height choice (taken modulo
  // kIconHeights' size), bytes 1–11 the health-bar flags, bytes 12–15 the sheet length, then the
  // sheet, then the mask.
  std::vector<std::byte> input(16);
  input[0] = static_cast<std::byte>(height);
  input[1] = std::byte{0x05}; // hide the health bars of units 0 and 2
  test::PutInt32(input, 12, static_cast<std::int32_t>(sheet.size()));
  input.insert(input.end(), sheet.begin(), sheet.end());
  input.insert(input.end(), mask.begin(), mask.end());
  return input;
}

} // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2 and writes nothing.
  if (argc != 2) {
    std::cerr << "usage: tamblor_fuzz_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const char* target : {"bitmap", "conversion", "spritefile"}) {
    std::filesystem::create_directories(root / target);
  }

  // Widths 1 to 5, each 3 rows high with one red corner pixel, vary the row width the reader
  // meets.
  for (std::int32_t width = 1; width <= 5; ++width) {
    test::Picture picture(width, 3, test::kWhite);
    picture.At(0, 0) = test::kPureRed;
    Put(root / "bitmap" / ("small" + std::to_string(width) + ".bmp"), test::EncodeBitmap(picture));
  }
  // Info headers of 108 and 124 bytes give the reader seeds for its longer header forms.
  Put(root / "bitmap" / "v4header.bmp",
      test::EncodeBitmap(test::Picture(7, 2), {.infoHeaderSize = 108}));
  Put(root / "bitmap" / "v5header.bmp",
      test::EncodeBitmap(test::Picture(6, 5), {.infoHeaderSize = 124}));

  const auto sheet = test::EncodeBitmap(SampleSheet(586, 586).Pixels());
  // A 590 x 600 sheet with a 124-byte header; it is paired below with the 586 x 586 mask, so one
  // conversion seed has sheet and mask sizes that differ.
  const auto tallSheet =
      test::EncodeBitmap(SampleSheet(590, 600).Pixels(), {.infoHeaderSize = 124});
  const auto mask = test::EncodeBitmap(SampleMask(586, 586));
  Put(root / "bitmap" / "sheet.bmp", sheet);
  Put(root / "conversion" / "sheet", ConversionInput(2, sheet, {}));
  Put(root / "conversion" / "sheet-and-mask", ConversionInput(5, sheet, mask));
  Put(root / "conversion" / "tall-sheet-and-mask", ConversionInput(0, tallSheet, mask));

  // The sprite-file seeds come from the real conversion run on files in a temporary folder.
  const test::TempFolder folder;
  const std::string sheetPath = folder.File("units.bmp");
  const std::string maskPath = folder.File("units_mask.bmp");
  Put(sheetPath, sheet);
  Put(maskPath, mask);
  tamblor::GenerationOptions options;
  options.hideHealthBar[4] = true;
  const auto drawnFile =
      tamblor::SerializeSpriteFile(tamblor::GenerateSpriteFile(sheetPath, maskPath, options));
  // units.bmp is overwritten with a default-constructed UnitsSheet, and the mask path is dropped,
  // to make the second file.
  Put(sheetPath, test::EncodeBitmap(test::UnitsSheet().Pixels()));
  const auto emptyFile =
      tamblor::SerializeSpriteFile(tamblor::GenerateSpriteFile(sheetPath, "", {}));
  Put(root / "spritefile" / "sheet.spr", drawnFile);
  Put(root / "spritefile" / "empty.spr", emptyFile);

  tamblor::fuzz::SeedFiles files;
  files.sheet = sheet;
  files.sheetMask = mask;
  files.picture = test::EncodeBitmap(SampleUnit());
  files.pictureMask = test::EncodeBitmap(SampleMask(64, 64));
  files.spriteFiles = {drawnFile, emptyFile};
  // Each command fuzzer gets a folder named after it, holding seed0, seed1 and so on in the order
  // CommandSeeds returns them.
  for (const auto& fuzzer : tamblor::fuzz::CommandFuzzers()) {
    const std::filesystem::path folder = root / std::string(fuzzer.name);
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const auto& seed : tamblor::fuzz::CommandSeeds(fuzzer.name, files)) {
      Put(folder / ("seed" + std::to_string(number++)), seed);
    }
  }
  return 0;
}

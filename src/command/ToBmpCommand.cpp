/*
 * Converts a PNG or a bitmap of any depth into the 24-bit bitmap the tool reads. WriteToBmp reads
 * the whole file under a length cap and DecodePicture chooses a decoder from its first bytes.
 * FlattenPicture then turns the RGBA pixels into a bottom-up grid, replacing transparent ones with
 * black for a mask or with their cell's key colour otherwise. The bytes are written through a
 * FileCommit under a folder lock, and ToBmpReport words the outcome.
 */
#include "command/ToBmpCommand.h"

#include "bitmap/BitmapDecoder.h"
#include "bitmap/BitmapWriter.h"
#include "command/BmpName.h"
#include "command/LeftFilesNote.h"
#include "command/MaskLookup.h"
#include "command/OutputRules.h"
#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "sheet/SheetGrid.h"
#include "spritefile/PixelWord.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor {

namespace {

// A value-initialised Rgb24 has all three channels zero.
constexpr Rgb24 kMaskTransparent{}; // black: no flag bit

bool LooksLikePng(std::span<const std::byte> bytes) {
  // A file shorter than the eight-byte signature is never taken for a PNG.
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                    [](std::uint8_t s, std::byte b) { return std::byte{s} == b; });
}

bool Kept(const std::uint8_t* pixel) {
  // The alpha is byte 3: values 128 to 255 are kept, and 0 to 127 are transparent.
  return pixel[3] >= kOpaqueAlpha;
}

Rgb24 ColourOf(const std::uint8_t* pixel) {
  // Pixels are stored red, green, blue, alpha, while Rgb24 is filled blue first.
  return {.blue = pixel[2], .green = pixel[1], .red = pixel[0]};
}

// The key colour for a transparent pixel at (x, y), counted from the top-left.
Rgb24 KeyColourAt(const RgbaPicture& picture, std::int32_t x, std::int32_t y) {
  std::int32_t left = 0;
  std::int32_t top = 0;
  // A picture of exactly one cell's size takes its key from its own pixel (0, 0). Any other size
  // is read as a sheet: pixels on a grid line become magenta, and the rest use the top-left pixel
  // of the cell x / kCellPitch, y / kCellPitch.
  if (picture.width != kCellSize || picture.height != kCellSize) {
    if (IsGridLine(x) || IsGridLine(y)) {
      return kMagenta;
    }
    left = CellLeft(x / kCellPitch);
    top = CellTop(y / kCellPitch);
  }
  const std::uint8_t* corner = picture.At(left, top);
  // When the corner is transparent too, magenta stands in as the key.
  return Kept(corner) ? ColourOf(corner) : kMagenta;
}

std::vector<std::byte> ReadPictureFile(const std::string& path) {
  return NamingFailures(path, [&] {
    InputFile file(path);
    // The length is checked before the buffer is allocated, so an oversized file is refused
    // without reading it.
    if (file.Length() > kMaxPictureFileLength) {
      RaiseUnreadablePicture("the file is " + std::to_string(file.Length()) +
                             " bytes, more than the " + std::to_string(kMaxPictureFileLength) +
                             " bytes a picture may have.");
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(file.Length()));
    file.Read(bytes);
    file.ExpectEnd();
    return bytes;
  });
}

} // namespace

bool IsMaskName(const std::string& path) {
  return EndsWithAnyCase(path, kMaskSuffix);
}

RgbaPicture DecodePicture(std::span<const std::byte> bytes, const PngDecoder& decodePng) {
  if (LooksLikeBitmapFile(bytes)) {
    return DecodeBitmapFile(bytes);
  }
  if (LooksLikePng(bytes)) {
    return decodePng(bytes);
  }
  RaiseUnreadablePicture("it is neither a PNG nor a bitmap file.");
}

PixelGrid FlattenPicture(const RgbaPicture& picture, bool mask, std::uint64_t* transparent) {
  PixelGrid grid(picture.height, picture.width);
  std::uint64_t count = 0;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    // Picture row y goes to grid row height-1-y, since grid row 0 is the bottom. With height 10, y
    // 0 lands in row 9.
    const std::span<Rgb24> row = grid.Row(picture.height - 1 - y);
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.At(x, y);
      Rgb24& out = row[static_cast<std::size_t>(x)];
      if (Kept(pixel)) {
        out = ColourOf(pixel);
      } else {
        ++count;
        out = mask ? kMaskTransparent : KeyColourAt(picture, x, y);
      }
    }
  }
  // The count is stored only when the caller passed somewhere to put it.
  if (transparent != nullptr) {
    *transparent = count;
  }
  return grid;
}

ToBmpOutcome WriteToBmp(const std::string& picturePath, const std::string& outputPath,
                        const ToBmpOptions& options, const PngDecoder& decodePng) {
  CheckBmpName(outputPath);
  const std::vector<std::byte> file = ReadPictureFile(picturePath);
  const RgbaPicture picture =
      NamingFailures(picturePath, [&] { return DecodePicture(file, decodePng); });
  // The mask rule applies when the option is given or the output name ends like a mask.
  // transparentPixels starts at 0 and is filled by FlattenPicture.
  ToBmpOutcome outcome{
      picture.width, picture.height, options.mask || IsMaskName(outputPath), 0, {}};
  // The output bytes are complete before the folder is locked, so a decoding or flattening failure
  // never touches the output name.
  const std::vector<std::byte> bytes =
      SerializeBitmap(FlattenPicture(picture, outcome.mask, &outcome.transparentPixels));
  NamingFailures(outputPath, [&] {
    const FolderLock lock(outputPath);
    const FileState target = QueryName(outputPath);
    // Without force, anything at the name is refused before writing. With force,
    // WhenTaken::Replace lets the commit replace it.
    if (!options.force && target.kind != FileKind::Missing) {
      throw ErrorInfo(platform_errors::kFileExists, outputPath,
                      ExistsWithoutForceText(kToBmpCommand));
    }
    FileCommit commit(FailureSource::OutputPath);
    outcome.leftFiles = commit.Commit([&] {
      commit.Add(outputPath, options.force ? WhenTaken::Replace : WhenTaken::Refuse).Write(bytes);
    });
  });
  return outcome;
}

std::string ToBmpReport(const ToBmpOutcome& outcome, const std::string& picturePath,
                        const std::string& outputPath) {
  std::string report = "Wrote " + outputPath + " (" + std::to_string(outcome.width) + " x " +
                       std::to_string(outcome.height) + " pixels, 24 bits) from " + picturePath +
                       ".\n";
  // The second line appears only when some pixel was transparent; its wording follows the mask
  // choice and the singular or plural.
  if (outcome.transparentPixels != 0) {
    const bool one = outcome.transparentPixels == 1;
    report +=
        std::to_string(outcome.transparentPixels) + (one ? " pixel" : " pixels") +
        " less than half opaque became " +
        (outcome.mask ? "black (a mask)"
                      : (one ? "the key colour of its cell" : "the key colour of their cell")) +
        ".\n";
  }
  report += LeftFilesLines(outcome.leftFiles);
  return report;
}

} // namespace tamblor

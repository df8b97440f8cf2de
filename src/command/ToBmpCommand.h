#pragma once

// The to-bmp command: a picture that an image editor saved (PNG, or a
// bitmap of any depth) written as the 24-bit bitmap that the tool reads,
// its transparent pixels turned into the key colour that convert makes
// transparent. The front end brings the PNG decoder, so that the command
// needs no image library.

#include "bitmap/Bitmap.h"
#include "bitmap/RgbaPicture.h"
#include "command/ToBmpName.h"
#include "files/FileCommit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tamblor {

// An alpha from this value up is kept as drawn; below it (less than half
// opaque) the pixel is transparent.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

// The longest picture file read: the largest picture (kMaxPicturePixels)
// stored without compression at 16 bits a channel, and room for the rest.
inline constexpr std::uint64_t kMaxPictureFileLength = 8 * kMaxPicturePixels + (1U << 20U);

// The eight bytes that every PNG file starts with.
inline constexpr std::array<std::uint8_t, 8> kPngSignature{137, 80, 78, 71, 13, 10, 26, 10};

// Decodes a whole PNG file held in bytes; raises ErrorInfo (program title
// as source) when it cannot.
using PngDecoder = std::function<RgbaPicture(std::span<const std::byte> bytes)>;

// Whether path is named like a mask: it ends in kMaskSuffix, any letter case.
[[nodiscard]] bool IsMaskName(const std::string& path);

// The picture in bytes: a bitmap file (DecodeBitmapFile) or a PNG file
// (decodePng), told apart by their first bytes. Raises 521 (program title
// as source) for anything else, and the decoders' errors.
[[nodiscard]] RgbaPicture DecodePicture(std::span<const std::byte> bytes,
                                        const PngDecoder& decodePng);

// The pixels of picture as a 24-bit grid (stored row 0 its bottom row). A
// pixel whose alpha is under kOpaqueAlpha becomes, in a mask, black;
// otherwise the key colour of the cell it lies in: the cell's top-left
// pixel when that one is kept, magenta when it is transparent too. A
// picture of one cell's size is one cell; any other is laid out as a units
// sheet from its top-left corner (SheetGrid.h), and its grid lines are
// magenta where transparent. transparent, when given, is set to how many
// pixels were transparent.
[[nodiscard]] PixelGrid FlattenPicture(const RgbaPicture& picture, bool mask,
                                       std::uint64_t* transparent = nullptr);

struct ToBmpOptions {
  bool mask = false;  // the mask rule even when the name does not say so
  bool force = false; // replace a file already at the output's name
};

struct ToBmpOutcome {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool mask = false; // transparent pixels became black
  std::uint64_t transparentPixels = 0;
  LeftFiles leftFiles; // what the commit could not remove
};

// What to-bmp says when it wrote outputPath from picturePath: "Wrote
// OUTPUT (W x H pixels, 24 bits) from PICTURE.", then, when some pixels
// became transparent, a line that says how many and what they became, and
// LeftFilesNote when the commit left files. Each line ends in a newline.
[[nodiscard]] std::string ToBmpReport(const ToBmpOutcome& outcome, const std::string& picturePath,
                                      const std::string& outputPath);

// Reads the picture at picturePath (an ordinary file of at most
// kMaxPictureFileLength bytes, checked before it is read), decodes it
// (DecodePicture), flattens it (FlattenPicture, as a mask when
// options.mask or IsMaskName(outputPath)) and writes it with
// SerializeBitmap at outputPath through one FileCommit under a lock of its
// folder. Something already at outputPath is refused (58), or with
// options.force an ordinary file there, even the picture itself, is
// replaced all or nothing; a folder, device, pipe or link is refused (75).
// Raises 518 (outputPath as source) for an output not ending in .bmp, 521
// with picturePath as source for a picture it cannot read, the file
// layer's errors naming the file concerned.
ToBmpOutcome WriteToBmp(const std::string& picturePath, const std::string& outputPath,
                        const ToBmpOptions& options, const PngDecoder& decodePng);

} // namespace tamblor

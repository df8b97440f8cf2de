#pragma once

// Why a file refused as a bitmap is wrong, in words a modder can act on:
// found from the file's first bytes and its length only, never its pixels.
// The front ends print it after the error (the command line as "hint: ").

#include "bitmap/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamblor {

// The most bytes a diagnosis looks at: the bitmap header.
inline constexpr std::size_t kDiagnosisBytes = kBitmapHeaderSize;

// What the picture was read for: its size and what it is called in the hint.
struct ExpectedPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool exact = false;    // exactly width × height; otherwise at least
  std::string_view name; // "a units sheet", "a unit picture"
};

// How to save a 24-bit bitmap from the usual editors, ending every hint
// that asks for the picture to be saved again.
inline constexpr const char* kSave24BitText =
    "GIMP: File > Export As, .bmp, \"24 bits\" under Advanced Options; ImageMagick: magick in.png "
    "-type truecolor BMP3:units.bmp; Paint: Save as type \"24-bit Bitmap\"";

// The likely cause, when one is known, of a refusal of the file whose first
// bytes are head (its first kDiagnosisBytes bytes, or all of a shorter file)
// and whose length is fileLength: not a bitmap at all (empty, text, another
// picture format by its signature), an OS/2 bitmap, bits per pixel other
// than 24, rows stored top-down, a picture smaller than expected (when
// given), or a length other than the header's or shorter than the pixels
// need. The first that applies, in that order; nullopt when none does.
std::optional<std::string> DiagnoseBitmapBytes(std::span<const std::byte> head,
                                               std::uint64_t fileLength,
                                               const std::optional<ExpectedPicture>& expected);

// DiagnoseBitmapBytes of the file at path, reading at most its first
// kDiagnosisBytes bytes. nullopt as well when the file cannot be read.
// Raises nothing but std::bad_alloc.
std::optional<std::string> DiagnoseBitmapFile(const std::string& path,
                                              const std::optional<ExpectedPicture>& expected);

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The width and height in the header of the bitmap file at path; nullopt
// when it has no such header ("BM" and a 40-byte or larger info header) or
// cannot be read. Reads at most kDiagnosisBytes bytes; raises nothing but
// std::bad_alloc.
std::optional<PictureSize> ReadPictureSize(const std::string& path);

// The hint for a mask whose size is not its picture's: both sizes, as the
// headers give them (the picture's left out when picturePath is empty or
// unreadable). nullopt when the mask's header cannot be read.
std::optional<std::string> DiagnoseMaskSize(const std::string& picturePath,
                                            const std::string& maskPath);

} // namespace tamblor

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

// How to save a 24-bit bitmap with the editors that users of this build
// have, ending every hint that asks for the picture to be saved again: on
// Windows GIMP and Paint; on Linux GIMP and ImageMagick, both its commands
// (convert in version 6, as Debian 12 has it; magick in version 7); in the
// page, which runs on any system, all of them.
std::string Save24BitText();

// The likely cause, when one is known, of a refusal of the file whose first
// bytes are head (its first kDiagnosisBytes bytes, or all of a shorter file)
// and whose length is fileLength: not a bitmap at all (empty, text, another
// picture format by its signature, "BM" followed by no bitmap's header), an
// OS/2 bitmap, bits per pixel other than 24, rows stored top-down, a picture smaller than expected
// (when given), or a length other than the header's or shorter than the pixels need. The first that
// applies, in that order; nullopt when none does.
std::optional<std::string> DiagnoseBitmapBytes(std::span<const std::byte> head,
                                               std::uint64_t fileLength,
                                               const std::optional<ExpectedPicture>& expected);

// DiagnoseBitmapBytes of the file at path, reading at most its first
// kDiagnosisBytes bytes. nullopt as well when the file cannot be read.
// Raises nothing but std::bad_alloc.
std::optional<std::string> DiagnoseBitmapFile(const std::string& path,
                                              const std::optional<ExpectedPicture>& expected);

// What a file is by its first bytes, as far as a command that rewrites
// pictures as 24-bit bitmaps cares.
enum class PictureFormat {
  Unknown,     // unread, or none of these: text, a damaged header, another format
  Bitmap24,    // a bottom-up 24-bit Windows bitmap, the kind Tamblor reads
  OtherBitmap, // a sound bitmap header of 1, 4, 8, 16 or 32 bits, OS/2, or top-down
  Png,         // by its signature
};

// The format of the file whose first bytes are head (as for
// DiagnoseBitmapBytes). Its length is not looked at: a file cut short has
// the format of its header.
PictureFormat PictureFormatOf(std::span<const std::byte> head);

// PictureFormatOf the file at path, reading at most its first
// kDiagnosisBytes bytes; Unknown when it cannot be read. Raises nothing but
// std::bad_alloc.
PictureFormat PictureFileFormat(const std::string& path);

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

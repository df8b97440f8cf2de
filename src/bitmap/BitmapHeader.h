#pragma once

// A bitmap file's header, decoded in one place from the file's first bytes:
// what the reader, the decoder of other depths and the hints know of it.
// Where each field lies in the file is BitmapHeader.cpp's alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tamblor {

// The file header, then a Windows info header (BITMAPINFOHEADER): the 54
// bytes that the reader reads in one piece.
inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::int32_t kBitmapInfoHeaderSize = 40;
inline constexpr std::size_t kBitmapHeaderSize =
    kBitmapFileHeaderSize + static_cast<std::size_t>(kBitmapInfoHeaderSize);
static_assert(kBitmapHeaderSize == 54);
// An OS/2 bitmap's info header (BITMAPCOREHEADER), whose fields are the
// Core ones below.
inline constexpr std::int32_t kBitmapCoreHeaderSize = 12;

// The bits a pixel of the tool's bitmaps has: blue, green, red.
inline constexpr std::int16_t kTrueColourBits = 24;

// The widest and tallest picture the tool reads or writes: row and column
// indices of a grid are signed 16-bit numbers.
inline constexpr std::int32_t kMaxBitmapDimension = 32768;

// Whether n pixels is a width or height in the limits, 1 to
// kMaxBitmapDimension. A negative height (rows stored top-down) is not.
[[nodiscard]] constexpr bool IsBitmapDimension(std::int64_t n) {
  return n >= 1 && n <= kMaxBitmapDimension;
}

// The fields a header holds. The Core ones are those of an OS/2 bitmap's
// 12-byte header, which lie where a Windows header has others.
enum class BitmapField {
  Signature,        // "BM" in a bitmap
  FileSize,         // bfSize
  PixelsOffset,     // bfOffBits
  InfoSize,         // biSize: which kind of info header follows
  Width,            // biWidth
  Height,           // biHeight, negative for rows stored top-down
  Planes,           // biPlanes
  BitCount,         // biBitCount
  Compression,      // biCompression
  ImageSize,        // biSizeImage: the bytes of the pixel rows
  PixelsPerMetreX,  // biXPelsPerMeter
  PixelsPerMetreY,  // biYPelsPerMeter
  ColoursUsed,      // biClrUsed
  ColoursImportant, // biClrImportant
  CoreWidth,
  CoreHeight,
  CoreBitCount,
};

// What the header of a 24-bit, uncompressed, bottom-up picture with no
// colour table says besides its fixed fields.
struct TrueColourLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;         // positive: rows stored bottom-up
  std::uint32_t imageSize = 0;     // the bytes of the padded pixel rows
  std::int32_t pixelsPerMetre = 0; // both ways
};

class BitmapHeader {
public:
  BitmapHeader() = default;

  // The complete header of such a picture, as the writer stores it: "BM",
  // the file's size (header and rows), the rows right after the header, a
  // Windows info header, one plane, 24 bits, no compression, 0 colours used
  // and important, reserved words 0. The caller checks that the sizes fit
  // their fields.
  [[nodiscard]] static BitmapHeader TrueColour(const TrueColourLayout& layout);

  // The header of a file whose first bytes are head: as much of it as head
  // holds, all of it from kBitmapHeaderSize bytes on. Bytes past that are
  // not looked at.
  [[nodiscard]] static BitmapHeader Decode(std::span<const std::byte> head);

  // Whether the bytes decoded hold the whole of field. A field not held
  // reads as 0.
  [[nodiscard]] bool Holds(BitmapField field) const;
  [[nodiscard]] bool Complete() const { return held_ == kBitmapHeaderSize; }

  // The signature is "BM" exactly (case-sensitive).
  [[nodiscard]] bool HasSignature() const;
  [[nodiscard]] std::int32_t FileSize() const;
  [[nodiscard]] std::int32_t PixelsOffset() const;
  [[nodiscard]] std::int32_t InfoSize() const;
  [[nodiscard]] std::int32_t Width() const;
  [[nodiscard]] std::int32_t Height() const;
  [[nodiscard]] std::int16_t Planes() const;
  [[nodiscard]] std::int16_t BitCount() const;
  [[nodiscard]] std::uint32_t Compression() const;
  [[nodiscard]] std::uint32_t ColoursUsed() const;
  [[nodiscard]] std::uint16_t CoreWidth() const;
  [[nodiscard]] std::uint16_t CoreHeight() const;
  [[nodiscard]] std::uint16_t CoreBitCount() const;

  // The header's bytes as read, 0 past what was held: the fields that
  // nothing interprets are kept as they were.
  [[nodiscard]] std::span<const std::byte, kBitmapHeaderSize> Bytes() const { return bytes_; }

private:
  std::array<std::byte, kBitmapHeaderSize> bytes_{};
  std::size_t held_ = 0;
};

} // namespace tamblor

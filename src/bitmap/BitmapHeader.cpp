/*
 * Maps each BitmapField to its offset and width within the first 54 bytes of a bitmap file, and
 * reads or writes those fields little-endian. Decode keeps a zero-filled copy of up to 54 bytes
 * and records how many were present. The readers take their bytes from that copy, so a field past
 * a short head reads as 0, and Holds tells whether it was really read. TrueColour builds a
 * complete header through the same table.
 */
#include "bitmap/BitmapHeader.h"

#include "files/LittleEndian.h"

#include <algorithm>
#include <stdexcept>

namespace tamblor {

namespace {

// Where a field lies in the file, counted from its first byte, and its bytes.
struct FieldPlace {
  std::size_t offset;
  std::size_t size;
};

// The file header (BITMAPFILEHEADER) and the Windows info header
// (BITMAPINFOHEADER), all little-endian, with the OS/2 info header's
// fields where they lie instead.
constexpr FieldPlace PlaceOf(BitmapField field) {
  // The Core places overlap Width and Height. Which set applies follows from InfoSize and is left
  // to callers.
  switch (field) {
  case BitmapField::Signature:
    return {0, 2};
  case BitmapField::FileSize:
    return {2, 4};
  // 6: two reserved 16-bit words
  case BitmapField::PixelsOffset:
    return {10, 4};
  case BitmapField::InfoSize:
    return {14, 4};
  case BitmapField::Width:
    return {18, 4};
  case BitmapField::Height:
    return {22, 4};
  case BitmapField::Planes:
    return {26, 2};
  case BitmapField::BitCount:
    return {28, 2};
  case BitmapField::Compression:
    return {30, 4};
  case BitmapField::ImageSize:
    return {34, 4};
  case BitmapField::PixelsPerMetreX:
    return {38, 4};
  case BitmapField::PixelsPerMetreY:
    return {42, 4};
  case BitmapField::ColoursUsed:
    return {46, 4};
  case BitmapField::ColoursImportant:
    return {50, 4};
  case BitmapField::CoreWidth:
    return {18, 2};
  case BitmapField::CoreHeight:
    return {20, 2};
  // 22: planes
  case BitmapField::CoreBitCount:
    return {24, 2};
  }
  return {0, 0};
}

// These tie the table to the size constants. The info header starts right after the 14-byte file
// header, the OS/2 bit count ends at 14 + 12 = 26, and the last Windows field ends at 54.
static_assert(PlaceOf(BitmapField::InfoSize).offset == kBitmapFileHeaderSize);
static_assert(PlaceOf(BitmapField::CoreBitCount).offset + 2 ==
              kBitmapFileHeaderSize + kBitmapCoreHeaderSize);
static_assert(PlaceOf(BitmapField::ColoursImportant).offset + 4 == kBitmapHeaderSize);

} // namespace

// Bytes past 54 are dropped. Bytes past held_ keep the zeros from bytes_'s initializer, which is
// why unread fields read as 0.
BitmapHeader BitmapHeader::Decode(std::span<const std::byte> head) {
  BitmapHeader header;
  header.held_ = std::min(head.size(), kBitmapHeaderSize);
  std::copy_n(head.begin(), header.held_, header.bytes_.begin());
  return header;
}

BitmapHeader BitmapHeader::TrueColour(const TrueColourLayout& layout) {
  BitmapHeader header;
  header.held_ = kBitmapHeaderSize;
  // Throws when the bytes do not match the field's width, so a wrong-width helper fails at once
  // instead of spilling into the next field.
  const auto put = [&header](BitmapField field, std::span<const std::byte> bytes) {
    const FieldPlace place = PlaceOf(field);
    if (bytes.size() != place.size) {
      throw std::logic_error("bitmap header field of the wrong width");
    }
    std::copy(bytes.begin(), bytes.end(),
              header.bytes_.begin() + static_cast<std::ptrdiff_t>(place.offset));
  };
  put(BitmapField::Signature, std::array{std::byte{'B'}, std::byte{'M'}});
  // The header plus imageSize, in unsigned 32 bits. For example, imageSize 320 gives 374.
  put(BitmapField::FileSize,
      BytesU32LE(static_cast<std::uint32_t>(kBitmapHeaderSize) + layout.imageSize));
  put(BitmapField::PixelsOffset, BytesU32LE(static_cast<std::uint32_t>(kBitmapHeaderSize)));
  put(BitmapField::InfoSize, BytesU32LE(static_cast<std::uint32_t>(kBitmapInfoHeaderSize)));
  put(BitmapField::Width, BytesU32LE(static_cast<std::uint32_t>(layout.width)));
  put(BitmapField::Height, BytesU32LE(static_cast<std::uint32_t>(layout.height)));
  put(BitmapField::Planes, BytesU16LE(1));
  put(BitmapField::BitCount, BytesU16LE(static_cast<std::uint16_t>(kTrueColourBits)));
  put(BitmapField::ImageSize, BytesU32LE(layout.imageSize));
  put(BitmapField::PixelsPerMetreX, BytesU32LE(static_cast<std::uint32_t>(layout.pixelsPerMetre)));
  put(BitmapField::PixelsPerMetreY, BytesU32LE(static_cast<std::uint32_t>(layout.pixelsPerMetre)));
  // Compression (BI_RGB), colours used and important and the reserved
  // words stay 0.
  return header;
}

// For example, with held_ at 20, InfoSize (bytes 14 to 18) and CoreWidth (18 to 20) are held, but
// Width (18 to 22) is not.
bool BitmapHeader::Holds(BitmapField field) const {
  const FieldPlace place = PlaceOf(field);
  return place.offset + place.size <= held_;
}

namespace {

// bytes is always the full 54-byte array, so the subspan stays in range for every real field
// regardless of held_.
std::span<const std::byte> FieldBytes(std::span<const std::byte, kBitmapHeaderSize> bytes,
                                      BitmapField field) {
  const FieldPlace place = PlaceOf(field);
  return bytes.subspan(place.offset, place.size);
}

std::uint16_t U16(std::span<const std::byte, kBitmapHeaderSize> bytes, BitmapField field) {
  return LoadU16LE(FieldBytes(bytes, field).first<2>());
}
std::uint32_t U32(std::span<const std::byte, kBitmapHeaderSize> bytes, BitmapField field) {
  return LoadU32LE(FieldBytes(bytes, field).first<4>());
}

} // namespace

// The bytes are read before Holds is tested. Unheld bytes are zero, so the comparison fails
// anyway.
bool BitmapHeader::HasSignature() const {
  const auto signature = FieldBytes(bytes_, BitmapField::Signature);
  return Holds(BitmapField::Signature) && signature[0] == std::byte{'B'} &&
         signature[1] == std::byte{'M'};
}
// The stored unsigned value is cast to signed, so values above 2^31 − 1 come out negative.
// DiagnoseHeader tests for this in FileSize.
std::int32_t BitmapHeader::FileSize() const {
  return static_cast<std::int32_t>(U32(bytes_, BitmapField::FileSize));
}
std::int32_t BitmapHeader::PixelsOffset() const {
  return static_cast<std::int32_t>(U32(bytes_, BitmapField::PixelsOffset));
}
std::int32_t BitmapHeader::InfoSize() const {
  return static_cast<std::int32_t>(U32(bytes_, BitmapField::InfoSize));
}
std::int32_t BitmapHeader::Width() const {
  return static_cast<std::int32_t>(U32(bytes_, BitmapField::Width));
}
std::int32_t BitmapHeader::Height() const {
  return static_cast<std::int32_t>(U32(bytes_, BitmapField::Height));
}
std::int16_t BitmapHeader::Planes() const {
  return static_cast<std::int16_t>(U16(bytes_, BitmapField::Planes));
}
std::int16_t BitmapHeader::BitCount() const {
  return static_cast<std::int16_t>(U16(bytes_, BitmapField::BitCount));
}
std::uint32_t BitmapHeader::Compression() const {
  return U32(bytes_, BitmapField::Compression);
}
std::uint32_t BitmapHeader::ColoursUsed() const {
  return U32(bytes_, BitmapField::ColoursUsed);
}
std::uint16_t BitmapHeader::CoreWidth() const {
  return U16(bytes_, BitmapField::CoreWidth);
}
std::uint16_t BitmapHeader::CoreHeight() const {
  return U16(bytes_, BitmapField::CoreHeight);
}
std::uint16_t BitmapHeader::CoreBitCount() const {
  return U16(bytes_, BitmapField::CoreBitCount);
}

} // namespace tamblor

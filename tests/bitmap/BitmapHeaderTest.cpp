#include "bitmap/BitmapHeader.h"
#include "support/BitmapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace tamblor {
namespace {

using test::PutInt16;
using test::PutInt32;

std::vector<std::byte> HeaderOfAPicture() {
  std::vector<std::byte> bytes = test::EncodeBitmap(test::Picture(5, 3));
  bytes.resize(kBitmapHeaderSize);
  return bytes;
}

// Each field from the bytes where the BMP standard puts it, low byte first,
// with the sign its type gives.
TEST(BitmapHeaderTest, DecodesEachFieldFromItsBytes) {
  std::vector<std::byte> bytes = HeaderOfAPicture();
  PutInt32(bytes, 2, -7);          // bfSize
  PutInt32(bytes, 10, 0x01020304); // bfOffBits
  PutInt32(bytes, 14, 124);        // biSize
  PutInt32(bytes, 18, 586);        // biWidth
  PutInt32(bytes, 22, -586);       // biHeight
  PutInt16(bytes, 26, 3);          // biPlanes
  PutInt16(bytes, 28, -24);        // biBitCount
  PutInt32(bytes, 30, -1);         // biCompression
  PutInt32(bytes, 46, 256);        // biClrUsed
  const BitmapHeader header = BitmapHeader::Decode(bytes);
  EXPECT_TRUE(header.Complete());
  EXPECT_TRUE(header.HasSignature());
  EXPECT_EQ(header.FileSize(), -7);
  EXPECT_EQ(header.PixelsOffset(), 0x01020304);
  EXPECT_EQ(header.InfoSize(), 124);
  EXPECT_EQ(header.Width(), 586);
  EXPECT_EQ(header.Height(), -586);
  EXPECT_EQ(header.Planes(), 3);
  EXPECT_EQ(header.BitCount(), -24);
  EXPECT_EQ(header.Compression(), 0xFFFFFFFFU);
  EXPECT_EQ(header.ColoursUsed(), 256U);
}

// The writer's header: each field where the BMP standard puts it, the
// file's size counting the header, the rows right after it.
TEST(BitmapHeaderTest, ATrueColourHeaderHasEachFieldInItsPlace) {
  const BitmapHeader header =
      BitmapHeader::TrueColour({.width = 5, .height = 3, .imageSize = 48, .pixelsPerMetre = 2835});
  std::vector<std::byte> expected(54);
  expected[0] = std::byte{'B'};
  expected[1] = std::byte{'M'};
  PutInt32(expected, 2, 54 + 48); // bfSize
  PutInt32(expected, 10, 54);     // bfOffBits
  PutInt32(expected, 14, 40);     // biSize
  PutInt32(expected, 18, 5);      // biWidth
  PutInt32(expected, 22, 3);      // biHeight
  PutInt16(expected, 26, 1);      // biPlanes
  PutInt16(expected, 28, 24);     // biBitCount
  PutInt32(expected, 34, 48);     // biSizeImage
  PutInt32(expected, 38, 2835);   // biXPelsPerMeter
  PutInt32(expected, 42, 2835);   // biYPelsPerMeter
  const auto bytes = header.Bytes();
  EXPECT_EQ(std::vector<std::byte>(bytes.begin(), bytes.end()), expected);
  EXPECT_TRUE(header.Complete());
}

// An OS/2 header's width, height and bit count are 16-bit, after its size.
TEST(BitmapHeaderTest, DecodesTheCoreFieldsOfAnOs2Header) {
  std::vector<std::byte> bytes = HeaderOfAPicture();
  PutInt32(bytes, 14, kBitmapCoreHeaderSize);
  PutInt16(bytes, 18, -2); // 65534 as the unsigned field it is
  PutInt16(bytes, 20, 300);
  PutInt16(bytes, 22, 1);
  PutInt16(bytes, 24, 8);
  const BitmapHeader header = BitmapHeader::Decode(bytes);
  EXPECT_EQ(header.InfoSize(), kBitmapCoreHeaderSize);
  EXPECT_EQ(header.CoreWidth(), 65534U);
  EXPECT_EQ(header.CoreHeight(), 300U);
  EXPECT_EQ(header.CoreBitCount(), 8U);
}

// A head cut short holds each field that ends within it, no other; the
// bytes it lacks read as 0, and bytes past the header are not looked at.
TEST(BitmapHeaderTest, HoldsTheFieldsThatEndWithinWhatWasRead) {
  const std::vector<std::byte> whole = HeaderOfAPicture();
  struct Case {
    BitmapField field;
    std::size_t end; // the first head length that holds it
  };
  const Case cases[] = {
      {BitmapField::Signature, 2},     {BitmapField::FileSize, 6},
      {BitmapField::PixelsOffset, 14}, {BitmapField::InfoSize, 18},
      {BitmapField::Width, 22},        {BitmapField::Height, 26},
      {BitmapField::Planes, 28},       {BitmapField::BitCount, 30},
      {BitmapField::Compression, 34},  {BitmapField::ColoursUsed, 50},
      {BitmapField::CoreWidth, 20},    {BitmapField::CoreHeight, 22},
      {BitmapField::CoreBitCount, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const std::span<const std::byte> head(whole);
    EXPECT_FALSE(BitmapHeader::Decode(head.first(c.end - 1)).Holds(c.field));
    EXPECT_TRUE(BitmapHeader::Decode(head.first(c.end)).Holds(c.field));
  }
  const BitmapHeader cut = BitmapHeader::Decode(std::span(whole).first(20));
  EXPECT_FALSE(cut.Complete());
  EXPECT_EQ(cut.InfoSize(), 40);
  EXPECT_EQ(cut.Height(), 0); // 5 x 3, the height not read

  std::vector<std::byte> longer = whole;
  longer.resize(whole.size() + 10, std::byte{0xEE});
  const BitmapHeader header = BitmapHeader::Decode(longer);
  EXPECT_TRUE(header.Complete());
  EXPECT_TRUE(std::equal(header.Bytes().begin(), header.Bytes().end(), whole.begin()));
}

TEST(BitmapHeaderTest, SignatureIsCapitalBThenCapitalM) {
  struct Case {
    std::vector<std::byte> head;
    bool bitmap;
  };
  const auto bytesOf = [](std::string_view text) {
    std::vector<std::byte> bytes;
    for (const char c : text) {
      bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
  };
  const Case cases[] = {{bytesOf("BM"), true},  {bytesOf("BMP"), true},
                        {bytesOf("bm"), false}, {bytesOf("Bm"), false},
                        {bytesOf("BA"), false}, {bytesOf("MB"), false},
                        {bytesOf("B"), false},  {{}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(BitmapHeader::Decode(c.head).HasSignature(), c.bitmap) << c.head.size();
  }
}

TEST(BitmapHeaderTest, DimensionsRunFromOneTo32768) {
  struct Case {
    std::int64_t pixels;
    bool inLimits;
  };
  const Case cases[] = {{1, true},
                        {2, true},
                        {32768, true},
                        {0, false},
                        {-1, false},
                        {32769, false},
                        {-32768, false},
                        {std::numeric_limits<std::int32_t>::max(), false},
                        {std::numeric_limits<std::int32_t>::min(), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsBitmapDimension(c.pixels), c.inLimits) << c.pixels;
  }
}

} // namespace
} // namespace tamblor

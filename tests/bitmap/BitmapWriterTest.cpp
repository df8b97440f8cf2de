/*
 * Checks that SerializeBitmap turns a PixelGrid into a 24-bit bottom-up BMP byte image. It tests
 * the file size, each header field, and the zero padding that ends every row at a multiple of four
 * bytes. It also checks that ReadBitmap reads the bytes back as the same grid. PatternGrid ties
 * each pixel's values to its row and column, Get32 and Get16 read little-endian header fields at a
 * byte offset, and ExpectSameGrid compares two grids pixel by pixel. A last test checks that sizes
 * with no pixels or too many columns are refused with std::invalid_argument.
 */
#include "bitmap/BitmapWriter.h"
#include "bitmap/Bitmap.h"
#include "files/LittleEndian.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tamblor {
namespace {

// A grid whose every pixel tells its stored row and column apart, so a
// flipped, shifted or misaligned write shows.
PixelGrid PatternGrid(std::int32_t height, std::int32_t width) {
  PixelGrid grid(height, width);
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width; ++column) {
      // The casts keep the low eight bits. With the sizes used here (width at most 9, height at
      // most 7), blue reaches 57 and green 80, so no two columns or rows share a value. Row 0,
      // column 0 gives blue 1, green 2, red 0.
      grid.At(row, column) = {.blue = static_cast<std::uint8_t>(column * 7 + 1),
                              .green = static_cast<std::uint8_t>(row * 13 + 2),
                              .red = static_cast<std::uint8_t>(row ^ column)};
    }
  }
  return grid;
}

std::uint32_t Get32(const std::vector<std::byte>& bytes, std::size_t at) {
  // at + 4 must not pass the end of bytes: the span is cut to the four bytes at that offset and
  // read lowest byte first.
  return LoadU32LE(std::span(bytes).subspan(at).first<4>());
}

std::uint16_t Get16(const std::vector<std::byte>& bytes, std::size_t at) {
  return LoadU16LE(std::span(bytes).subspan(at).first<2>());
}

void ExpectSameGrid(const PixelGrid& actual, const PixelGrid& expected) {
  // ASSERT stops at the first difference and returns from this helper only, so one mismatch
  // reports one pixel instead of flooding the output.
  ASSERT_EQ(actual.Height(), expected.Height());
  ASSERT_EQ(actual.Width(), expected.Width());
  for (std::int32_t row = 0; row < expected.Height(); ++row) {
    for (std::int32_t column = 0; column < expected.Width(); ++column) {
      ASSERT_EQ(actual.At(row, column), expected.At(row, column))
          << "stored row " << row << ", column " << column;
    }
  }
}

// Widths 1 to 4 need 1, 2, 3 and 0 pad bytes; 5 to 8 the same again.
TEST(BitmapWriterTest, ReadsBackIdenticallyForEveryPadding) {
  test::TempFolder folder;
  for (std::int32_t width = 1; width <= 9; ++width) {
    for (const std::int32_t height : {1, 2, 7}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      const PixelGrid grid = PatternGrid(height, width);
      const std::vector<std::byte> bytes = SerializeBitmap(grid);
      // Each row holds three bytes a pixel, rounded up to a multiple of four. Width 5 gives 15
      // bytes and (15 + 3) / 4 * 4 = 16; width 4 gives 12 and no pad.
      const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
      // 54 header bytes come before the rows, so width 5 and height 3 make 54 + 16 * 3 = 102.
      ASSERT_EQ(bytes.size(), 54 + stride * static_cast<std::size_t>(height));
      for (std::int32_t row = 0; row < height; ++row) {
        // Every byte after a row's last pixel up to the row's end must be zero.
        for (std::size_t pad = 3 * static_cast<std::size_t>(width); pad < stride; ++pad) {
          EXPECT_EQ(bytes[54 + stride * static_cast<std::size_t>(row) + pad], std::byte{0});
        }
      }
      // Every size writes to the same file, overwriting the one before.
      const std::string path = folder.File("grid.bmp");
      test::WriteBytes(path, bytes);
      ExpectSameGrid(ReadBitmap(path).grid, grid);
    }
  }
}

TEST(BitmapWriterTest, HeaderNamesEveryField) {
  const PixelGrid grid = PatternGrid(3, 5); // rows of 15 pixel bytes and 1 pad byte
  const std::vector<std::byte> bytes = SerializeBitmap(grid);
  // 54 + 48 = 102 bytes, which bfSize must repeat.
  ASSERT_EQ(bytes.size(), 54U + 3U * 16U);
  EXPECT_EQ(bytes[0], std::byte{'B'});
  EXPECT_EQ(bytes[1], std::byte{'M'});
  EXPECT_EQ(Get32(bytes, 2), bytes.size()); // bfSize
  EXPECT_EQ(Get32(bytes, 6), 0U);           // bfReserved1, bfReserved2
  EXPECT_EQ(Get32(bytes, 10), 54U);         // bfOffBits
  EXPECT_EQ(Get32(bytes, 14), 40U);         // biSize
  EXPECT_EQ(Get32(bytes, 18), 5U);          // biWidth
  EXPECT_EQ(Get32(bytes, 22), 3U);          // biHeight, positive: bottom-up
  EXPECT_EQ(Get16(bytes, 26), 1U);          // biPlanes
  EXPECT_EQ(Get16(bytes, 28), 24U);         // biBitCount
  EXPECT_EQ(Get32(bytes, 30), 0U);          // biCompression
  EXPECT_EQ(Get32(bytes, 34), 3U * 16U);    // biSizeImage
  EXPECT_EQ(Get32(bytes, 38), 2835U);       // biXPelsPerMeter
  EXPECT_EQ(Get32(bytes, 42), 2835U);       // biYPelsPerMeter
  EXPECT_EQ(Get32(bytes, 46), 0U);          // biClrUsed
  EXPECT_EQ(Get32(bytes, 50), 0U);          // biClrImportant
  // Stored row 0 first, each pixel blue, green, red.
  EXPECT_EQ(bytes[54], std::byte{grid.At(0, 0).blue});
  EXPECT_EQ(bytes[55], std::byte{grid.At(0, 0).green});
  EXPECT_EQ(bytes[56], std::byte{grid.At(0, 0).red});
  // Stored row 1 starts one whole 16-byte row later, pad included.
  EXPECT_EQ(bytes[54 + 16], std::byte{grid.At(1, 0).blue});
}

// The same picture as the tests' own encoder, which draws top row first.
TEST(BitmapWriterTest, AgreesWithTheTestEncoderOnThePixels) {
  // The test encoder takes x then y, with y 0 the top row; this six-by-four picture sets blue to x
  // and red to y.
  test::Picture picture(6, 4);
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 6; ++x) {
      picture.At(x, y) = {
          .blue = static_cast<std::uint8_t>(x), .green = 9, .red = static_cast<std::uint8_t>(y)};
    }
  }
  test::TempFolder folder;
  test::WriteBitmap(folder.File("expected.bmp"), picture);
  const BitmapImage expected = ReadBitmap(folder.File("expected.bmp"));
  // Serializing the grid that ReadBitmap made of the test encoder's file must give the same grid
  // back.
  test::WriteBytes(folder.File("written.bmp"), SerializeBitmap(expected.grid));
  const BitmapImage written = ReadBitmap(folder.File("written.bmp"));
  ExpectSameGrid(written.grid, expected.grid);
  // Rows are stored bottom-up, so stored row 3 of 4 is the top row, y 0, hence red 0; column 5
  // gives blue 5.
  EXPECT_EQ(written.grid.At(3, 5), (Rgb24{.blue = 5, .green = 9, .red = 0}));
}

TEST(BitmapWriterTest, RefusesSizesTheReaderRefuses) {
  // An empty grid, a zero width and a width one past kMaxBitmapDimension must each throw; the
  // (void) discards the returned bytes.
  EXPECT_THROW((void)SerializeBitmap(PixelGrid()), std::invalid_argument);
  EXPECT_THROW((void)SerializeBitmap(PixelGrid(1, 0)), std::invalid_argument);
  EXPECT_THROW((void)SerializeBitmap(PixelGrid(1, kMaxBitmapDimension + 1)), std::invalid_argument);
}

} // namespace
} // namespace tamblor

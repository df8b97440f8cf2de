/*
 * Builds bottom-up 24-bit bitmap files from a Picture in memory, reads and writes whole files as
 * bytes, and draws the grid of a units sheet. EncodeBitmap sizes one zeroed buffer, fills the
 * header through PutInt32 and PutInt16, which both go through Patch, then copies the rows in.
 * WriteBitmap is EncodeBitmap followed by WriteBytes. UnitsSheet draws its grid once, in its
 * constructor, and Cell maps cell-relative coordinates onto the sheet's picture.
 */
#include "support/BitmapWriter.h"

#include "files/LittleEndian.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tamblor::test {

namespace {

// Puts stored at position, once bytes.at has checked that it fits.
template <std::size_t N>
void Patch(std::vector<std::byte>& bytes, std::size_t position,
           const std::array<std::byte, N>& stored) {
  (void)bytes.at(position + N - 1);
  // Because the bounds check throws std::out_of_range before the copy starts, a patch that would
  // run past the end leaves every byte unchanged.
  std::copy(stored.begin(), stored.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace

void PutInt16(std::vector<std::byte>& bytes, std::size_t position, std::int16_t value) {
  // The conversion to unsigned keeps the two's-complement bits, so -1 is stored as FF FF.
  Patch(bytes, position, BytesU16LE(static_cast<std::uint16_t>(value)));
}

void PutInt32(std::vector<std::byte>& bytes, std::size_t position, std::int32_t value) {
  Patch(bytes, position, BytesU32LE(static_cast<std::uint32_t>(value)));
}

std::int32_t GetInt32(const std::vector<std::byte>& bytes, std::size_t position) {
  (void)bytes.at(position + 3);
  // The at() check above throws before subspan is called, so a position within the last three
  // bytes never reaches subspan with a range it cannot hold.
  return LoadI32LE(std::span(bytes).subspan(position).first<4>());
}

std::vector<std::byte> EncodeBitmap(const Picture& picture, BitmapFileOptions options) {
  // The 14-byte file header comes before the info header, so a size of 40 puts the rows at 54 and
  // a size of 124 puts them at 138.
  const std::size_t rowsStart = 14 + static_cast<std::size_t>(options.infoHeaderSize);
  // Each stored row is three bytes per pixel plus the padding that RowPadding gives for that
  // width. A width of 5 gives 15 pixel bytes plus that padding.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width()) +
                               static_cast<std::size_t>(RowPadding(picture.Width()));
  // The vector starts zeroed, so the row padding and every header field written nowhere below stay
  // 0.
  std::vector<std::byte> bytes(rowsStart + rowBytes * static_cast<std::size_t>(picture.Height()));
  bytes[0] = std::byte{'B'};
  bytes[1] = std::byte{'M'};
  PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size())); // bfSize
  PutInt32(bytes, 10, static_cast<std::int32_t>(rowsStart));   // bfOffBits
  PutInt32(bytes, 14, options.infoHeaderSize);                 // biSize
  PutInt32(bytes, 18, picture.Width());                        // biWidth
  PutInt32(bytes, 22, picture.Height());                       // biHeight
  PutInt16(bytes, 26, 1);                                      // biPlanes
  PutInt16(bytes, 28, options.bitCount);                       // biBitCount
  // Bytes between the 54-byte header and the rows look like colour masks, as
  // a larger info header holds: any reader that takes them as pixels fails.
  for (std::size_t i = 54; i < rowsStart; ++i) {
    bytes[i] = static_cast<std::byte>(0xA5);
  }
  // Rows are stored bottom-up. With a height of 3, stored row 0 takes picture row y = 2 and stored
  // row 2 takes y = 0.
  for (std::int32_t storedRow = 0; storedRow < picture.Height(); ++storedRow) {
    std::size_t position = rowsStart + rowBytes * static_cast<std::size_t>(storedRow);
    const std::int32_t y = picture.Height() - 1 - storedRow;
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const Rgb24& pixel = picture.At(x, y);
      // Each pixel is written in blue, green, red order.
      bytes[position++] = static_cast<std::byte>(pixel.blue);
      bytes[position++] = static_cast<std::byte>(pixel.green);
      bytes[position++] = static_cast<std::byte>(pixel.red);
    }
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes) {
  // Truncating means a longer file already at path leaves no tail after the new bytes.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also fails here, so an unopenable path and a failed write both
  // throw.
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::vector<std::byte> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  // istreambuf_iterator reads the raw bytes without skipping whitespace, so every byte of the file
  // is kept.
  const std::vector<char> chars{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::byte> bytes(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    bytes[i] = static_cast<std::byte>(chars[i]);
  }
  return bytes;
}

void WriteBitmap(const std::string& path, const Picture& picture, BitmapFileOptions options) {
  WriteBytes(path, EncodeBitmap(picture, options));
}

UnitsSheet::UnitsSheet(std::int32_t width, std::int32_t height, Rgb24 background, Rgb24 gridLine)
    : picture_(width, height, background) {
  // Grid lines sit at 0, 65, …, 585, ten in each direction, and each one spans pixels 0 to 585.
  // That leaves 64-pixel cells between neighbouring lines.
  for (std::int32_t line = 0; line <= 585; line += 65) {
    for (std::int32_t i = 0; i < 586; ++i) {
      picture_.At(line, i) = gridLine;
      picture_.At(i, line) = gridLine;
    }
  }
}

Rgb24& UnitsSheet::Cell(int index, std::int32_t x, std::int32_t y) {
  // Column is index % 9 and row is index / 9, and the +1 steps past the grid line. For example,
  // index 10 with x = 0 and y = 0 gives pixel (66, 66).
  return picture_.At(1 + 65 * (index % 9) + x, 1 + 65 * (index / 9) + y);
}

} // namespace tamblor::test

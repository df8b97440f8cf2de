/*
 * Builds PNG files in memory with libpng. EncodeTestPng points libpng's write callbacks at a byte
 * vector and runs Write, which sets the header and any optional chunks and writes the rows. It
 * then frees libpng's structures whether or not writing succeeded. RgbaPng turns a Picture and a
 * per-pixel transparency test into RGBA rows for EncodeTestPng. ClearKeyColour gives a test that
 * matches each cell's key colour.
 */
#include "picture/TestPng.h"

#include "sheet/SheetGrid.h"

#include <gtest/gtest.h>

#include <csetjmp>

namespace tamblor::test {

namespace {

// libpng's write callback: the io pointer is the vector EncodeTestPng registered, and each block
// of bytes is appended to it.
void Append(png_structp png, png_bytep data, std::size_t length) {
  auto* bytes = static_cast<std::vector<std::byte>*>(png_get_io_ptr(png));
  const auto* first = reinterpret_cast<const std::byte*>(data);
  bytes->insert(bytes->end(), first, first + length);
}

// Nothing is buffered outside the vector, so flushing has nothing to do.
void Flush(png_structp /*png*/) {}

// Everything with a destructor lives in the caller: libpng's errors jump
// back to the setjmp here.
bool Write(png_structp png, png_infop info, const PngFields& fields, std::vector<png_bytep>& rows) {
  // setjmp returns nonzero when a libpng error jumps back here; that is reported as failure.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_set_IHDR(png, info, fields.width, fields.height, fields.bitDepth, fields.colourType,
               fields.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (!fields.palette.empty()) {
    png_set_PLTE(png, info, fields.palette.data(), static_cast<int>(fields.palette.size()));
  }
  if (!fields.paletteAlpha.empty()) {
    png_set_tRNS(png, info, fields.paletteAlpha.data(),
                 static_cast<int>(fields.paletteAlpha.size()), nullptr);
  }
  if (fields.transparent) {
    png_set_tRNS(png, info, nullptr, 0, &*fields.transparent);
  }
  if (fields.gamma) {
    png_set_gAMA(png, info, *fields.gamma);
  }
  png_write_info(png, info);
  // With fewer rows than the height, only the given rows are written and flushed, with no
  // png_write_end, so the file stops after its data chunks.
  if (rows.size() < fields.height) {
    for (png_bytep row : rows) {
      png_write_row(png, row);
    }
    png_write_flush(png);
    return true;
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

} // namespace

std::vector<std::byte> EncodeTestPng(const PngFields& fields) {
  std::vector<std::byte> bytes;
  // The rows are copied because libpng takes non-const row pointers.
  std::vector<std::vector<std::uint8_t>> copies = fields.rows;
  std::vector<png_bytep> rows;
  rows.reserve(copies.size());
  for (auto& row : copies) {
    rows.push_back(row.data());
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, Append, Flush);
  const bool written = Write(png, info, fields, rows);
  png_destroy_write_struct(&png, &info);
  // The bytes are still returned on failure, so the test continues after the failed expectation.
  EXPECT_TRUE(written) << "libpng refused the test's PNG";
  return bytes;
}

std::vector<std::byte> RgbaPng(const Alpha& a) {
  PngFields fields{.width = static_cast<std::uint32_t>(a.picture->Width()),
                   .height = static_cast<std::uint32_t>(a.picture->Height()),
                   .colourType = PNG_COLOR_TYPE_RGB_ALPHA};
  for (std::int32_t y = 0; y < a.picture->Height(); ++y) {
    std::vector<std::uint8_t> row;
    for (std::int32_t x = 0; x < a.picture->Width(); ++x) {
      const Rgb24 p = a.picture->At(x, y);
      // A fixed colour is written for a transparent pixel, in place of whatever an editor would
      // leave.
      if (a.transparent(x, y)) {
        row.insert(row.end(), {17, 34, 51, 0});
      } else {
        row.insert(row.end(), {p.red, p.green, p.blue, 255});
      }
    }
    fields.rows.push_back(row);
  }
  return EncodeTestPng(fields);
}

std::function<bool(std::int32_t x, std::int32_t y)> ClearKeyColour(const Picture& sheet) {
  return [&sheet](std::int32_t x, std::int32_t y) {
    // A grid line never counts. Otherwise x / kCellPitch and y / kCellPitch give the cell, and the
    // pixel matches when it equals the cell's top-left pixel but is not that pixel.
    if (IsGridLine(x) || IsGridLine(y)) {
      return false;
    }
    const std::int32_t left = CellLeft(x / kCellPitch);
    const std::int32_t top = CellTop(y / kCellPitch);
    return (x != left || y != top) && sheet.At(x, y) == sheet.At(left, top);
  };
}

} // namespace tamblor::test

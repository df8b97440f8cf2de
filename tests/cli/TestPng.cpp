/*
 * Builds PNG bytes in memory for tests from a PngFields description by driving libpng's writer.
 * EncodeTestPng copies the rows so that libpng gets writable row pointers, and points libpng's
 * output at a byte vector through the Append and Flush callbacks. It then lets Write set the
 * header and optional chunks and write the rows. If fewer rows are given than the height, the
 * stream is cut off without its end, which gives a truncated file on purpose.
 */
#include "cli/TestPng.h"

#include <gtest/gtest.h>

#include <csetjmp>

namespace tamblor::test {

namespace {

void Append(png_structp png, png_bytep data, std::size_t length) {
  // The io pointer is the vector that EncodeTestPng passed to png_set_write_fn, and each chunk
  // libpng emits is appended to it.
  auto* bytes = static_cast<std::vector<std::byte>*>(png_get_io_ptr(png));
  const auto* first = reinterpret_cast<const std::byte*>(data);
  bytes->insert(bytes->end(), first, first + length);
}

// Nothing to flush: every byte already lives in the vector.
void Flush(png_structp /*png*/) {}

// Everything with a destructor lives in the caller: libpng's errors jump
// back to the setjmp here.
bool Write(png_structp png, png_infop info, const PngFields& fields, std::vector<png_bytep>& rows) {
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
    // A single transparent colour for images without a palette; no alpha table is passed.
    png_set_tRNS(png, info, nullptr, 0, &*fields.transparent);
  }
  if (fields.gamma) {
    png_set_gAMA(png, info, *fields.gamma);
  }
  png_write_info(png, info);
  // With fewer rows than the height, the rows given are written and flushed, and png_write_end is
  // skipped, so the stream stops mid-image.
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
  // Copies because png_bytep is a pointer to non-const bytes and fields is const.
  std::vector<std::vector<std::uint8_t>> copies = fields.rows;
  std::vector<png_bytep> rows;
  rows.reserve(copies.size());
  for (auto& row : copies) {
    rows.push_back(row.data());
  }
  // With no error functions given, libpng's own error handling longjmps to the setjmp in Write.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, Append, Flush);
  const bool written = Write(png, info, fields, rows);
  png_destroy_write_struct(&png, &info);
  // The bytes written so far are still returned on failure, and the test is marked failed.
  EXPECT_TRUE(written) << "libpng refused the test's PNG";
  return bytes;
}

} // namespace tamblor::test

#pragma once

// PNG files made in code with libpng, of every colour type and depth, for
// the tests of the PNG reader and of to-bmp.

#include "support/BitmapWriter.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tamblor::test {

struct PngFields {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<png_color> palette{};
  std::vector<std::uint8_t> paletteAlpha{};  // tRNS of a palette picture
  std::optional<png_color_16> transparent{}; // tRNS of a grey or RGB picture
  std::optional<double> gamma{};             // a gAMA chunk, which must change nothing
  // Rows from the top, packed as the PNG stores them (16-bit samples high
  // byte first). When fewer rows are given, only those are written, and the
  // file ends with the data chunks written so far.
  std::vector<std::vector<std::uint8_t>> rows{};
};

// The bytes of the PNG file of fields. Fails the test (and returns what was
// written) when libpng refuses it.
std::vector<std::byte> EncodeTestPng(const PngFields& fields);

// How an editor saves a picture: each pixel's colour and whether it is drawn.
struct Alpha {
  const Picture* picture;
  std::function<bool(std::int32_t x, std::int32_t y)> transparent;
};

// The picture as an 8-bit RGBA PNG; a transparent pixel's colour is
// garbage, as editors leave it.
std::vector<std::byte> RgbaPng(const Alpha& a);

// Whether the pixel of sheet at (x, y) is of its cell's key colour, but
// not the corner that holds the key: what an editor's sheet leaves
// transparent instead. Keeps a reference to sheet.
std::function<bool(std::int32_t x, std::int32_t y)> ClearKeyColour(const Picture& sheet);

} // namespace tamblor::test

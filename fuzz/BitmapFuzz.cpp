// Parses any bytes as a bitmap file: either a grid of the header's size or
// an ErrorInfo, never a read outside the input.

#include "common/ErrorInfo.h"
#include "import/Bitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const tamblor::BitmapImage image =
        tamblor::ParseBitmap(std::as_bytes(std::span(data, size)), "fuzz.bmp");
    if (image.grid.Height() != image.header.biHeight ||
        image.grid.Width() != image.header.biWidth) {
      std::abort();
    }
  } catch (const tamblor::ErrorInfo& error) {
    if (error.Source() != "fuzz.bmp") {
      std::abort();
    }
  }
  return 0;
}

#include "cli/PngWriter.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"

#include <png.h>

namespace tamblor {

std::vector<std::byte> EncodePng(const RgbImage& image) {
  // The simplified API reports failures in png.message: no setjmp needed.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const auto fail = [&png] {
    const std::string message = png.message;
    png_image_free(&png);
    throw ErrorInfo(platform_errors::kOutOfMemory, kProgramTitle, message);
  };
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr) == 0) {
    fail();
  }
  std::vector<std::byte> bytes(size);
  if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) ==
      0) {
    fail();
  }
  bytes.resize(size);
  return bytes;
}

} // namespace tamblor

#include "cli/PngWriter.h"

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"
#include "picture/PngLibrary.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace tamblor {

namespace {

// One encoding. libpng reports an error by calling OnError, which must not
// return: it keeps the message here and jumps back to the setjmp in
// Encoded, as the simplified API does in libpng itself. No C++ exception
// crosses libpng, and nothing the jump skips needs a destructor run.
struct Encoding {
  const RgbImage* image = nullptr;
  int scale = 1;
  std::uint8_t* widened = nullptr; // a widened row, when scale > 1
  std::vector<std::byte>* bytes = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::jmp_buf failed{};
  std::array<char, 128> message{};
};

[[noreturn]] void Fail(Encoding& encoding, const char* message) {
  std::strncpy(encoding.message.data(), message, encoding.message.size() - 1);
  std::longjmp(encoding.failed, 1);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  Fail(*static_cast<Encoding*>(Png().png_get_error_ptr(png)), message != nullptr ? message : "");
}

// As in the simplified API, warnings change nothing written.
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void OnWrite(png_structp png, png_bytep data, std::size_t length) {
  auto& encoding = *static_cast<Encoding*>(Png().png_get_io_ptr(png));
  bool stored = true;
  try {
    const auto* const bytes = reinterpret_cast<const std::byte*>(data);
    encoding.bytes->insert(encoding.bytes->end(), bytes, bytes + length);
  } catch (...) {
    stored = false;
  }
  if (!stored) {
    Fail(encoding, "Out of memory");
  }
}

void OnFlush(png_structp /*png*/) {}

// Writes the PNG as png_image_write_to_memory would write image enlarged:
// the same chunks, filters and compression, one row at a time.
void WriteRows(Encoding& encoding) {
  const PngApi& libpng = Png();
  encoding.png =
      libpng.png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnError, OnWarning);
  if (encoding.png == nullptr) {
    Fail(encoding, "libpng cannot start writing");
  }
  encoding.info = libpng.png_create_info_struct(encoding.png);
  if (encoding.info == nullptr) {
    Fail(encoding, "Out of memory");
  }
  png_structp png = encoding.png;
  libpng.png_set_write_fn(png, &encoding, OnWrite, OnFlush);
  libpng.png_set_benign_errors(png, 0);
  const RgbImage& image = *encoding.image;
  const auto scale = static_cast<png_uint_32>(encoding.scale);
  libpng.png_set_IHDR(png, encoding.info, static_cast<png_uint_32>(image.width) * scale,
                      static_cast<png_uint_32>(image.height) * scale, 8, PNG_COLOR_TYPE_RGB,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  libpng.png_set_sRGB(png, encoding.info, PNG_sRGB_INTENT_PERCEPTUAL);
  libpng.png_write_info(png, encoding.info);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(image.width);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + rowBytes * static_cast<std::size_t>(y);
    if (encoding.scale > 1) {
      WidenRow(image, y, encoding.scale, {encoding.widened, rowBytes * scale});
      row = encoding.widened;
    }
    for (png_uint_32 copy = 0; copy < scale; ++copy) {
      libpng.png_write_row(png, row);
    }
  }
  libpng.png_write_end(png, encoding.info);
}

// True when WriteRows ran to its end; false when libpng failed, its message
// in encoding. Its own frame holds nothing that the jump could leave stale.
bool Encoded(Encoding& encoding) {
  if (setjmp(encoding.failed) != 0) {
    return false;
  }
  WriteRows(encoding);
  return true;
}

} // namespace

std::vector<std::byte> EncodePng(const RgbImage& image, int scale) {
  if (scale < 1 || scale > kMaxPreviewScale) {
    throw std::invalid_argument("PNG scale out of range");
  }
  const PngApi& libpng = Png();
  std::vector<std::uint8_t> widened(
      scale > 1 ? 3 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(scale) : 0);
  std::vector<std::byte> bytes;
  Encoding encoding;
  encoding.image = &image;
  encoding.scale = scale;
  encoding.widened = widened.data();
  encoding.bytes = &bytes;
  const bool encoded = Encoded(encoding);
  libpng.png_destroy_write_struct(&encoding.png, &encoding.info);
  if (!encoded) {
    throw ErrorInfo(platform_errors::kOutOfMemory, kNoFile, encoding.message.data());
  }
  return bytes;
}

} // namespace tamblor

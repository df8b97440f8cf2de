#include "picture/PngReader.h"

#include "bitmap/Bitmap.h"
#include "picture/PngLibrary.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tamblor {

namespace {

// One decoding. As for writing (PngWriter.cpp), libpng reports an error by
// calling OnError, which keeps the message and jumps back to the setjmp in
// Decoded; no C++ exception crosses libpng. Everything with a destructor
// lives here, owned by the caller's frame, so the jump skips none.
struct Decoding {
  Decoding() = default;
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;
  ~Decoding() {
    if (png != nullptr) {
      Png().png_destroy_read_struct(&png, &info, nullptr);
    }
  }

  std::span<const std::byte> bytes;
  std::size_t position = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  RgbaPicture picture;
  std::vector<png_bytep> rows;
  int colourType = 0;
  std::jmp_buf failed{};
  std::array<char, 128> message{};
};

[[noreturn]] void Fail(Decoding& decoding, const char* message) {
  std::strncpy(decoding.message.data(), message, decoding.message.size() - 1);
  std::longjmp(decoding.failed, 1);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  Fail(*static_cast<Decoding*>(Png().png_get_error_ptr(png)), message != nullptr ? message : "");
}

void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void OnRead(png_structp png, png_bytep data, std::size_t length) {
  auto& decoding = *static_cast<Decoding*>(Png().png_get_io_ptr(png));
  if (decoding.bytes.size() - decoding.position < length) {
    Fail(decoding, "the PNG file is cut short");
  }
  std::memcpy(data, decoding.bytes.data() + decoding.position, length);
  decoding.position += length;
}

// Reads the header; the picture's size goes into decoding.picture, for
// the caller to check before libpng or this reader allocate anything of
// that size. Holds nothing with a destructor.
void ReadHeader(Decoding& decoding) {
  const PngApi& libpng = Png();
  decoding.png =
      libpng.png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, OnError, OnWarning);
  if (decoding.png == nullptr) {
    Fail(decoding, "libpng cannot start reading");
  }
  decoding.info = libpng.png_create_info_struct(decoding.png);
  if (decoding.info == nullptr) {
    Fail(decoding, "Out of memory");
  }
  libpng.png_set_read_fn(decoding.png, &decoding, OnRead);
  libpng.png_read_info(decoding.png, decoding.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  libpng.png_get_IHDR(decoding.png, decoding.info, &width, &height, &bitDepth, &colourType, nullptr,
                      nullptr, nullptr);
  // libpng takes at most 2^31 - 1 each way; a larger size is clamped so
  // that the caller's check refuses it.
  constexpr png_uint_32 kLargest = 0x7FFFFFFF;
  decoding.picture.width = static_cast<std::int32_t>(std::min(width, kLargest));
  decoding.picture.height = static_cast<std::int32_t>(std::min(height, kLargest));
  decoding.colourType = colourType;
}

// Sets the transformations that give 8-bit RGBA of the stored values.
void Transform(Decoding& decoding) {
  const PngApi& libpng = Png();
  png_structp png = decoding.png;
  png_infop info = decoding.info;
  // Palette to RGB, grey under 8 bits to 8, tRNS to alpha; 16 bits to their
  // high byte; grey to RGB; an opaque picture gets alpha 255. No gamma is
  // set, so libpng changes no value.
  libpng.png_set_expand(png);
  libpng.png_set_strip_16(png);
  libpng.png_set_gray_to_rgb(png);
  if ((decoding.colourType & PNG_COLOR_MASK_ALPHA) == 0 &&
      libpng.png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
    libpng.png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  libpng.png_set_interlace_handling(png);
  libpng.png_read_update_info(png, info);
  if (libpng.png_get_rowbytes(png, info) != 4 * static_cast<std::size_t>(decoding.picture.width)) {
    Fail(decoding, "libpng gives rows of an unexpected length");
  }
}

// The rows, once the picture is allocated (outside libpng's calls).
void ReadImage(Decoding& decoding) {
  Png().png_read_image(decoding.png, decoding.rows.data());
}

// Whether step ran to its end; false when libpng failed, its message in
// decoding. Its own frame holds nothing that the jump could leave stale.
bool Survived(Decoding& decoding, void (*step)(Decoding&)) {
  if (setjmp(decoding.failed) != 0) {
    return false;
  }
  step(decoding);
  return true;
}

} // namespace

RgbaPicture DecodePng(std::span<const std::byte> bytes) {
  Decoding decoding;
  decoding.bytes = bytes;
  bool read = Survived(decoding, ReadHeader);
  if (read) {
    RgbaPicture& picture = decoding.picture;
    CheckPictureSize(picture.width, picture.height);
    read = Survived(decoding, Transform);
  }
  if (read) {
    RgbaPicture& picture = decoding.picture;
    picture = AllocatePicture(picture.width, picture.height);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(picture.width);
    decoding.rows.resize(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < decoding.rows.size(); ++y) {
      decoding.rows[y] = picture.rgba.data() + y * rowBytes;
    }
    read = Survived(decoding, ReadImage);
  }
  if (!read) {
    RaiseUnreadablePicture(std::string(decoding.message.data()) + '.');
  }
  return std::move(decoding.picture);
}

} // namespace tamblor

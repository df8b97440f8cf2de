#include "cli/PngWriter.h"

#include "common/ErrorInfo.h"
#include "common/FileSystem.h"

#include <png.h>

#ifdef TAMBLOR_LOAD_LIBPNG
#include <dlfcn.h>
#endif

namespace tamblor {

namespace {

// The two calls of libpng's simplified API that a picture needs.
struct PngApi {
  decltype(&png_image_write_to_memory) writeToMemory;
  decltype(&png_image_free) free;
};

#ifdef TAMBLOR_LOAD_LIBPNG

#define TAMBLOR_STRING(x) #x
#define TAMBLOR_NUMBER(x) TAMBLOR_STRING(x)
// "libpng16.so.16": the library these headers belong to.
constexpr const char* kLibraryName =
    "libpng" TAMBLOR_NUMBER(PNG_LIBPNG_VER_DLLNUM) ".so." TAMBLOR_NUMBER(PNG_LIBPNG_VER_SONUM);

[[noreturn]] void RaiseNotLoaded() {
  const char* reason = ::dlerror();
  throw ErrorInfo(platform_errors::kFileNotFound, kLibraryName,
                  reason != nullptr ? reason : "cannot be loaded");
}

// libpng, and the libraries it needs, are loaded when the first picture is
// drawn rather than at every start: most runs never draw one, and loading
// them would cost each of those runs a fifth of a millisecond.
const PngApi& Png() {
  static const PngApi api = [] {
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      RaiseNotLoaded();
    }
    // dlsym gives data pointers; POSIX guarantees they convert to functions.
    PngApi loaded{reinterpret_cast<decltype(&png_image_write_to_memory)>(
                      ::dlsym(library, "png_image_write_to_memory")),
                  reinterpret_cast<decltype(&png_image_free)>(::dlsym(library, "png_image_free"))};
    if (loaded.writeToMemory == nullptr || loaded.free == nullptr) {
      RaiseNotLoaded();
    }
    return loaded; // the library stays loaded for the life of the process
  }();
  return api;
}

#else

const PngApi& Png() {
  static const PngApi api{&png_image_write_to_memory, &png_image_free};
  return api;
}

#endif

} // namespace

std::vector<std::byte> EncodePng(const RgbImage& image) {
  const PngApi& libpng = Png();
  // The simplified API reports failures in png.message: no setjmp needed.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const auto fail = [&] {
    const std::string message = png.message;
    libpng.free(&png);
    throw ErrorInfo(platform_errors::kOutOfMemory, kProgramTitle, message);
  };
  // With no buffer, only the size is worked out.
  png_alloc_size_t size = 0;
  if (libpng.writeToMemory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    fail();
  }
  std::vector<std::byte> bytes(size);
  if (libpng.writeToMemory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    fail();
  }
  bytes.resize(size);
  return bytes;
}

} // namespace tamblor

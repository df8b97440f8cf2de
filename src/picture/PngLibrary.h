#pragma once

// The calls of libpng that the command line and the page make, found once: on Linux
// libpng is loaded when the first picture is written or read, so that the
// many runs that need none never load it; elsewhere it is linked.

#include <png.h>

namespace tamblor {

// The calls of libpng that reading pictures needs, each named as in libpng.
#define TAMBLOR_PNG_READ_FUNCTIONS(X)                                                              \
  X(png_create_read_struct)                                                                        \
  X(png_create_info_struct)                                                                        \
  X(png_destroy_read_struct)                                                                       \
  X(png_get_error_ptr)                                                                             \
  X(png_get_io_ptr)                                                                                \
  X(png_set_read_fn)                                                                               \
  X(png_read_info)                                                                                 \
  X(png_get_IHDR)                                                                                  \
  X(png_get_valid)                                                                                 \
  X(png_set_expand)                                                                                \
  X(png_set_strip_16)                                                                              \
  X(png_set_gray_to_rgb)                                                                           \
  X(png_set_filler)                                                                                \
  X(png_set_interlace_handling)                                                                    \
  X(png_read_update_info)                                                                          \
  X(png_get_rowbytes)                                                                              \
  X(png_read_image)

// The further calls that writing pictures needs. A program that only reads
// (TAMBLOR_PNG_READ_ONLY: the page) leaves them unset, so that libpng's
// writer and zlib's compressor are not linked into it.
#define TAMBLOR_PNG_WRITE_FUNCTIONS(X)                                                             \
  X(png_create_write_struct)                                                                       \
  X(png_destroy_write_struct)                                                                      \
  X(png_error)                                                                                     \
  X(png_set_write_fn)                                                                              \
  X(png_set_benign_errors)                                                                         \
  X(png_set_IHDR)                                                                                  \
  X(png_set_sRGB)                                                                                  \
  X(png_write_info)                                                                                \
  X(png_write_row)                                                                                 \
  X(png_write_end)

#define TAMBLOR_PNG_FUNCTIONS(X) TAMBLOR_PNG_READ_FUNCTIONS(X) TAMBLOR_PNG_WRITE_FUNCTIONS(X)

struct PngApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is the member's own name
#define TAMBLOR_PNG_MEMBER(name) decltype(&::name) name = nullptr;
  TAMBLOR_PNG_FUNCTIONS(TAMBLOR_PNG_MEMBER)
#undef TAMBLOR_PNG_MEMBER
};

// libpng's calls, loaded or linked at the first use. Raises ErrorInfo 53
// (the library's file name as source, the loader's text) when libpng cannot
// be loaded; the library then stays loaded for the life of the process.
const PngApi& Png();

} // namespace tamblor

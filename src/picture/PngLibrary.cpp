#include "picture/PngLibrary.h"

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#ifdef TAMBLOR_LOAD_LIBPNG
#include <dlfcn.h>
#endif

namespace tamblor {

#ifdef TAMBLOR_LOAD_LIBPNG

namespace {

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

} // namespace

// libpng, and the libraries it needs, are loaded when the first picture is
// drawn or read rather than at every start: most runs never need one, and
// loading them would cost each of those runs a fifth of a millisecond.
const PngApi& Png() {
  static const PngApi api = [] {
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      RaiseNotLoaded();
    }
    // dlsym gives data pointers; POSIX guarantees they convert to functions.
    PngApi loaded;
#define TAMBLOR_PNG_FIND(name)                                                                     \
  loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));                      \
  if (loaded.name == nullptr) {                                                                    \
    RaiseNotLoaded();                                                                              \
  }
    TAMBLOR_PNG_FUNCTIONS(TAMBLOR_PNG_FIND)
#undef TAMBLOR_PNG_FIND
    return loaded; // the library stays loaded for the life of the process
  }();
  return api;
}

#else

const PngApi& Png() {
  static const PngApi api = [] {
    PngApi linked;
#define TAMBLOR_PNG_LINK(name) linked.name = &::name;
#ifdef TAMBLOR_PNG_READ_ONLY
    TAMBLOR_PNG_READ_FUNCTIONS(TAMBLOR_PNG_LINK)
#else
    TAMBLOR_PNG_FUNCTIONS(TAMBLOR_PNG_LINK)
#endif
#undef TAMBLOR_PNG_LINK
    return linked;
  }();
  return api;
}

#endif

} // namespace tamblor

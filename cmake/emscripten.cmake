# Builds for the browser with Debian's emscripten: the core and the page's
# bindings compiled to WebAssembly. Tests and test discovery run the built
# .js files under node (the toolchain's emulator).

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript tools load acorn and the other node modules that
# Debian installs under /usr/share/nodejs; a node from elsewhere does not look
# there. Linking runs them, so the linker is started with the path set, in
# every way the build can be run (a preset or a plain cmake --build).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# C++ exceptions carry every failure (ErrorInfo): on, at compile and at link,
# in the WebAssembly form every current browser and node 18+ run.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")

# zlib and libpng, built for WebAssembly from Debian's sources by
# scripts/web-deps into build/web-deps/prefix; the host's libraries and
# headers are never seen.
cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE _tamblor_source_dir)
cmake_path(GET _tamblor_source_dir PARENT_PATH _tamblor_source_dir)
set(TAMBLOR_WEB_DEPS_PREFIX ${_tamblor_source_dir}/build/web-deps/prefix)
set(ZLIB_INCLUDE_DIR ${TAMBLOR_WEB_DEPS_PREFIX}/include CACHE PATH "zlib's headers (WebAssembly)")
set(ZLIB_LIBRARY ${TAMBLOR_WEB_DEPS_PREFIX}/lib/libz.a CACHE FILEPATH "zlib, static (WebAssembly)")
set(PNG_PNG_INCLUDE_DIR ${TAMBLOR_WEB_DEPS_PREFIX}/include CACHE PATH "libpng's headers (WebAssembly)")
set(PNG_LIBRARY ${TAMBLOR_WEB_DEPS_PREFIX}/lib/libpng.a CACHE FILEPATH "libpng, static (WebAssembly)")

get_property(_tamblor_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tamblor_in_try_compile AND NOT EXISTS ${TAMBLOR_WEB_DEPS_PREFIX}/web-deps.done)
  message(FATAL_ERROR "The page's libraries are missing from ${TAMBLOR_WEB_DEPS_PREFIX}: "
    "run scripts/web-deps first.")
endif()

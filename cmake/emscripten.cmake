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

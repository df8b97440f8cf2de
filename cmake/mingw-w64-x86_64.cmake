# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX thread
# model), and runs what it builds (tests, test discovery) under Wine.
#
# Libraries come from two places only: the MinGW sysroot and the prefix that
# scripts/windows-deps fills (GoogleTest, libpng, and copies of the
# header-only CLI11 and nlohmann-json). The host's own libraries and headers
# are never seen.
#
# Every executable links the C++ runtime, libgcc, winpthread, zlib and libpng
# statically: it imports Windows' own DLLs only (scripts/check-windows-imports).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAMBLOR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMBLOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMBLOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMBLOR_MINGW_TRIPLET}-windres)

set(TAMBLOR_MINGW_SYSROOT /usr/${TAMBLOR_MINGW_TRIPLET})
cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE _tamblor_source_dir)
cmake_path(GET _tamblor_source_dir PARENT_PATH _tamblor_source_dir)
set(TAMBLOR_WINDOWS_DEPS_PREFIX ${_tamblor_source_dir}/build/windows-deps/prefix)

# Tools (wine, awk, ...) are the host's; libraries, headers and CMake
# packages are searched for under the two roots only.
set(CMAKE_FIND_ROOT_PATH ${TAMBLOR_MINGW_SYSROOT} ${TAMBLOR_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib: the import library libz.dll.a would need zlib1.dll.
set(ZLIB_INCLUDE_DIR ${TAMBLOR_MINGW_SYSROOT}/include CACHE PATH "zlib's headers (MinGW)")
set(ZLIB_LIBRARY ${TAMBLOR_MINGW_SYSROOT}/lib/libz.a CACHE FILEPATH "zlib, static (MinGW)")

# Header-only libraries, copied from the host's packages into the prefix so
# that their include folder is the prefix's and not the host's /usr/include.
set(CLI11_DIR ${TAMBLOR_WINDOWS_DEPS_PREFIX}/share/cmake/CLI11 CACHE PATH "CLI11's package")
set(nlohmann_json_DIR ${TAMBLOR_WINDOWS_DEPS_PREFIX}/share/cmake/nlohmann_json
  CACHE PATH "nlohmann-json's package")

# No libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside the
# executables. No link time in the PE header either (its checksum follows
# from the rest): the same sources give the same .exe, byte for byte.
set(_tamblor_reproducible_link "-Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${_tamblor_reproducible_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ ${_tamblor_reproducible_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ ${_tamblor_reproducible_link}")

# MinGW's GCC 12 warns at -O3 of an overlapping memcpy inside libstdc++'s
# "text" + std::string (src/command/ReplaceCommand.cpp): a false alarm of
# that compiler's -Wrestrict, fatal with -Werror. The host's builds keep the
# warning. clang-tidy (scripts/lint --windows) reads these flags too, and
# clang knows no -Wrestrict: the second flag keeps it quiet about that.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wno-unknown-warning-option")

# Tests and test discovery run the .exe files under Wine, in the Wine prefix
# build/wine-prefix, served by a wineserver that scripts/wine-start starts
# (scripts/wine-run starts it too when it is not running).
set(CMAKE_CROSSCOMPILING_EMULATOR ${_tamblor_source_dir}/scripts/wine-run)

# The project's own configure needs the prefix; building the prefix itself
# (TAMBLOR_WINDOWS_DEPS_BUILD) and CMake's compiler checks do not.
get_property(_tamblor_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tamblor_in_try_compile AND NOT TAMBLOR_WINDOWS_DEPS_BUILD
   AND NOT EXISTS ${TAMBLOR_WINDOWS_DEPS_PREFIX}/windows-deps.done)
  message(FATAL_ERROR "The Windows libraries are missing from ${TAMBLOR_WINDOWS_DEPS_PREFIX}: "
    "run scripts/windows-deps first.")
endif()

# Finds the Debian packages the build uses; scripts/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(OpenJPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

# OpenJPEG's config package names its target differently across versions.
if(NOT TARGET openjp2 AND OPENJPEG_LIBRARIES)
  add_library(openjp2 INTERFACE IMPORTED)
  set_target_properties(openjp2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OPENJPEG_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${OPENJPEG_LIBRARIES}")
endif()

if(KIV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KIV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

find_program(KIV_CCACHE ccache)
if(KIV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers are cached only when ccache may ignore their time stamps.
  set(_kiv_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      "${KIV_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_kiv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_kiv_launcher})
endif()

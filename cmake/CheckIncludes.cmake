# Fails when code outside platform/ includes a header of SDL, pixman, libcurl or an image codec,
# or a platform back end's own header: the engine and the game see only the platform interfaces. The engine
# (Src/) includes only its own headers and the platform's: the game, online services and content sit above it.
# The online services (online/) include no game header: what they need of the game comes through their host.
# Every piece of the game is built, so no file includes a stand-in of one (game/standins/).
# Run as: cmake -DKIV_ROOT_DIR=<top of the tree> -P CheckIncludes.cmake
set(forbidden_system "SDL[^ \t\"<>]*|pixman[^ \t\"<>]*|curl/[^ \t\"<>]*|png\\.h|pngconf\\.h|jpeglib\\.h|jerror\\.h|openjpeg[^ \t\"<>]*|gif_lib\\.h")
set(forbidden_backend "platform/[a-z]+/[A-Za-z0-9_]+/[^ \t\"<>]*")
set(bad "")
foreach(top Src game online tools bench fuzz tests)
  file(GLOB_RECURSE files "${KIV_ROOT_DIR}/${top}/*.h" "${KIV_ROOT_DIR}/${top}/*.hpp" "${KIV_ROOT_DIR}/${top}/*.cpp" "${KIV_ROOT_DIR}/${top}/*.c")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      # The imaging kit's tests write their own PNG fixtures with libpng; the bare-window bench is a plain SDL2
      # program, the yardstick the game's window at rest is measured against.
      if(line MATCHES "[<\"](${forbidden_system})[>\"]" AND NOT (f MATCHES "/tests/platform/image/" AND line MATCHES "[<\"]png\\.h[>\"]")
         AND NOT (f MATCHES "/bench/BareWindow\\.cpp$" AND line MATCHES "[<\"]SDL[^ \t\"<>]*[>\"]"))
        list(APPEND bad "${f}: ${line}")
      endif()
      # The engine reaches only itself and the platform layer.
      if(top STREQUAL "Src" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"" AND NOT line MATCHES "\"(Src|platform)/")
        list(APPEND bad "${f}: ${line}")
      endif()
      # The online services sit below the game.
      if(top STREQUAL "online" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"game/")
        list(APPEND bad "${f}: ${line}")
      endif()
      # No stand-ins: every call reaches its real piece.
      if(line MATCHES "[<\"]game/standins/")
        list(APPEND bad "${f}: ${line}")
      endif()
      # Tests of the platform layer may reach its back ends; nothing else may.
      if(line MATCHES "[<\"]${forbidden_backend}[>\"]" AND NOT f MATCHES "/tests/platform/")
        list(APPEND bad "${f}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Headers included across the layers' borders:\n${text}")
endif()
message(STATUS "include check passed")

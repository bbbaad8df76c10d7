# Fails when code outside platform/ includes a header of SDL, X11, pixman, libcurl or an image codec,
# or a platform back end's own header: the engine and the game see only the platform interfaces. The engine
# (Src/) includes only its own headers and the platform's: the game, online services and content sit above it.
# The online services (online/) include no game header: what they need of the game comes through their host.
# Every piece of the game is built, so no file includes a stand-in of one (game/standins/).
# The game's files sit in layer folders (game/<layer>/) and include only their own layer and the layers below.
# Run as: cmake -DKIV_ROOT_DIR=<top of the tree> -P CheckIncludes.cmake
set(forbidden_system "SDL[^ \t\"<>]*|X11/[^ \t\"<>]*|pixman[^ \t\"<>]*|curl/[^ \t\"<>]*|png\\.h|pngconf\\.h|jpeglib\\.h|jerror\\.h|openjpeg[^ \t\"<>]*|gif_lib\\.h")
set(forbidden_backend "platform/[a-z]+/[A-Za-z0-9_]+/[^ \t\"<>]*")
# The game's layers, bottom up: the one place their order is written (game/CMakeLists.txt builds one library
# per layer in this order). Folders joined with "+" would form one tier that reaches both ways.
set(game_layers base world interface screens play)
string(REPLACE ";" " < " game_layers_text "${game_layers}")
set(tier 0)
foreach(entry ${game_layers})
  string(REPLACE "+" ";" folders "${entry}")
  foreach(folder ${folders})
    set(game_tier_of_${folder} ${tier})
  endforeach()
  math(EXPR tier "${tier} + 1")
endforeach()
set(bad "")
foreach(top Src game online tools bench fuzz tests)
  file(GLOB_RECURSE files "${KIV_ROOT_DIR}/${top}/*.h" "${KIV_ROOT_DIR}/${top}/*.hpp" "${KIV_ROOT_DIR}/${top}/*.cpp" "${KIV_ROOT_DIR}/${top}/*.c")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    set(from_tier "")
    if(top STREQUAL "game")
      file(RELATIVE_PATH rel "${KIV_ROOT_DIR}/game" "${f}")
      string(REGEX MATCH "^[^/]+/" from_folder "${rel}")
      string(REPLACE "/" "" from_folder "${from_folder}")
      if(from_folder AND DEFINED game_tier_of_${from_folder})
        set(from_tier ${game_tier_of_${from_folder}})
      else()
        list(APPEND bad "${f}: outside the game's layer folders (${game_layers_text})")
      endif()
    endif()
    foreach(line ${lines})
      # The imaging kit's tests write their own PNG fixtures with libpng; the bare-window bench is a plain SDL2
      # program, the yardstick the game's window at rest is measured against; the window back end's tests make
      # the X server refuse requests with Xlib's own calls, and the tests' X server helper plays the window manager.
      if(line MATCHES "[<\"](${forbidden_system})[>\"]" AND NOT (f MATCHES "/tests/platform/image/" AND line MATCHES "[<\"]png\\.h[>\"]")
         AND NOT (f MATCHES "/bench/BareWindow\\.cpp$" AND line MATCHES "[<\"]SDL[^ \t\"<>]*[>\"]")
         AND NOT (f MATCHES "/tests/platform/window/" AND line MATCHES "[<\"]X11/[^ \t\"<>]*[>\"]")
         AND NOT (f MATCHES "/tests/support/XvfbWindows\\.cpp$" AND line MATCHES "[<\"]X11/[^ \t\"<>]*[>\"]"))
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
      # Within the game an include runs to the same tier or down.
      if(NOT from_tier STREQUAL "" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"game/([^/\"]+)/")
        set(to_folder "${CMAKE_MATCH_1}")
        if(NOT DEFINED game_tier_of_${to_folder})
          list(APPEND bad "${f}: ${line} (not a layer folder)")
        elseif(game_tier_of_${to_folder} GREATER from_tier)
          list(APPEND bad "${f}: ${line} (runs up from ${from_folder} to ${to_folder})")
        endif()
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

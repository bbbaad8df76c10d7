// Compiled into every program that links the game (see game/CMakeLists.txt): the world's host is set before
// main, so no test, bench or harness runs the world without it.
#include "game/play/GameWorldHost.h"

namespace {

[[maybe_unused]] const bool g_bWorldHostInstalled = [] {
  InstallGameWorldHost();
  return true;
}();

}  // namespace

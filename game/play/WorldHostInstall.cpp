// Compiled into every program that links the game (see game/CMakeLists.txt): the world's and the interface's
// hosts are set before main, so no test, bench or harness runs the world or the interface without them.
#include "game/play/GameInterfaceHost.h"
#include "game/play/GameWorldHost.h"

namespace {

[[maybe_unused]] const bool g_bWorldHostInstalled = [] {
  InstallGameWorldHost();
  InstallGameInterfaceHost();
  return true;
}();

}  // namespace

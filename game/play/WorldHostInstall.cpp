// Compiled into every program that links the game (see game/CMakeLists.txt): the world's, the interface's and
// the screens' hosts are set before main, so no test, bench or harness runs those layers without them.
#include "game/play/GameInterfaceHost.h"
#include "game/play/GameScreensHost.h"
#include "game/play/GameWorldHost.h"

namespace {

[[maybe_unused]] const bool g_bWorldHostInstalled = [] {
  InstallGameWorldHost();
  InstallGameInterfaceHost();
  InstallGameScreensHost();
  return true;
}();

}  // namespace

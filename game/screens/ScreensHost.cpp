// The screens' one way up: the host the game sets at start-up.
#include "game/screens/ScreensHost.h"

#include <cstdio>
#include <cstdlib>

#include "game/base/GameUtils.h"

namespace {

constinit CScreensHost* g_pScreensHost = nullptr;

}  // namespace

void SetScreensHost(CScreensHost* pHost) {
  g_pScreensHost = pHost;
}

CScreensHost& ScreensHost() {
  if (g_pScreensHost == nullptr) {
    LogPrintf("ScreensHost() - the game has not set the screens' host\n");
    std::fputs("ScreensHost() - the game has not set the screens' host\n", stderr);
    std::abort();
  }
  return *g_pScreensHost;
}

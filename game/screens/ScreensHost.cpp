// The screens' one way up: the host the game sets at start-up.
#include "game/screens/ScreensHost.h"

#include "game/base/LayerHost.h"

namespace {

constinit CLayerHostSlot<CScreensHost> g_ScreensHost("ScreensHost", "the screens'");

}  // namespace

void SetScreensHost(CScreensHost* pHost) {
  g_ScreensHost.Set(pHost);
}

CScreensHost& ScreensHost() {
  return g_ScreensHost.Get();
}

// The world's one way up: the host the game sets at start-up.
#include "game/world/WorldHost.h"

#include "game/base/LayerHost.h"

namespace {

constinit CLayerHostSlot<CWorldHost> g_WorldHost("WorldHost", "the world's");

}  // namespace

void SetWorldHost(CWorldHost* pHost) {
  g_WorldHost.Set(pHost);
}

CWorldHost& WorldHost() {
  return g_WorldHost.Get();
}

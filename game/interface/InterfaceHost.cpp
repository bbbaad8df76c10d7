// The interface's one way up: the host the game sets at start-up.
#include "game/interface/InterfaceHost.h"

#include "game/base/LayerHost.h"

namespace {

constinit CLayerHostSlot<CInterfaceHost> g_InterfaceHost("InterfaceHost", "the interface's");

}  // namespace

void SetInterfaceHost(CInterfaceHost* pHost) {
  g_InterfaceHost.Set(pHost);
}

CInterfaceHost& InterfaceHost() {
  return g_InterfaceHost.Get();
}

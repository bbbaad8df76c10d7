// The interface's one way up: the host the game sets at start-up.
#include "game/interface/InterfaceHost.h"

#include <cstdio>
#include <cstdlib>

#include "game/base/GameUtils.h"

namespace {

constinit CInterfaceHost* g_pInterfaceHost = nullptr;

}  // namespace

void SetInterfaceHost(CInterfaceHost* pHost) {
  g_pInterfaceHost = pHost;
}

CInterfaceHost& InterfaceHost() {
  if (g_pInterfaceHost == nullptr) {
    LogPrintf("InterfaceHost() - the game has not set the interface's host\n");
    std::fputs("InterfaceHost() - the game has not set the interface's host\n", stderr);
    std::abort();
  }
  return *g_pInterfaceHost;
}

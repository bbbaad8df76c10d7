// The world's one way up: the host the game sets at start-up.
#include "game/world/WorldHost.h"

#include <cstdio>
#include <cstdlib>

#include "game/base/GameUtils.h"

namespace {

constinit CWorldHost* g_pWorldHost = nullptr;

}  // namespace

void SetWorldHost(CWorldHost* pHost) {
  g_pWorldHost = pHost;
}

CWorldHost& WorldHost() {
  if (g_pWorldHost == nullptr) {
    LogPrintf("WorldHost() - the game has not set the world's host\n");
    std::fputs("WorldHost() - the game has not set the world's host\n", stderr);
    std::abort();
  }
  return *g_pWorldHost;
}

// A layer asked for its host before the game set it.
#include "game/base/LayerHost.h"

#include <cstdio>
#include <cstdlib>

#include "game/base/GameUtils.h"
#include "platform/os/Terminal.h"

void StopWithoutLayerHost(const char* pszAccessor, const char* pszWhose) {
  LogPrintf("%s() - the game has not set %s host\n", pszAccessor, pszWhose);
  plat::TerminalPrintf("%s() - the game has not set %s host\n", pszAccessor, pszWhose);
  std::abort();
}

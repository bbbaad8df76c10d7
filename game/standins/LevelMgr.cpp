// Stand-in for the level manager.
#include "game/standins/LevelMgr.h"

#include "game/standins/PlayState.h"

constinit CLevelMgr g_LevelMgr;

bool CLevelMgr::IsTrackOneTownOne() {
  return g_Track == 1 && g_nCurrentTown == 1;
}

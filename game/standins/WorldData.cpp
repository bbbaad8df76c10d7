#include "game/standins/WorldData.h"

#include "game/world/HouseData.h"
#include "game/world/MapMgr.h"

WorldDataStandinCalls g_WorldDataStandinCalls;

bool HD_Setup() {
  ++g_WorldDataStandinCalls.nHdSetup;
  return false;
}

void ClearMap() {
  ++g_WorldDataStandinCalls.nClearMap;
}

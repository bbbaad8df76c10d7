/*
 * Counts ClearMap calls for tests; clearing does nothing else here.
 */
#include "game/standins/WorldData.h"

#include "game/world/MapMgr.h"

WorldDataStandinCalls g_WorldDataStandinCalls;

void ClearMap() {
  ++g_WorldDataStandinCalls.nClearMap;
}

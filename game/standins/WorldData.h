// Stand-in for the house table and the map manager until they arrive: calls are recorded, nothing happens.
#pragma once

#include <cstdint>

struct WorldDataStandinCalls {
  int32_t nHdSetup = 0;
  int32_t nClearMap = 0;
};
extern WorldDataStandinCalls g_WorldDataStandinCalls;

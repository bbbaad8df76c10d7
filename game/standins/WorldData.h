// Stand-in for the map manager until it arrives: calls are recorded, nothing happens.
#pragma once

#include <cstdint>

struct WorldDataStandinCalls {
  int32_t nClearMap = 0;
};
extern WorldDataStandinCalls g_WorldDataStandinCalls;

// Stand-in for the scenery animations (candies) until they arrive: each call is counted and does nothing.
#pragma once

#include <cstdint>

// For tests: how often each entry was called.
struct CandyCalls {
  int32_t nLoadTitle = 0;
  int32_t nUpdate = 0;
  int32_t nRestart = 0;
  int32_t nReset = 0;
};
extern CandyCalls g_CandyCalls;

// Loads the title screen's scenery animations.
void LoadTitleCandies();
// One frame of the running scenery animations.
void UpdateCandies();
// Starts the running animations again after a window or display change.
void RestartCandies();
// Stops and forgets every scenery animation.
void ResetCandyMgr();

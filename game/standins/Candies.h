// Stand-in for the scenery animations (candies) until they arrive: each call is counted and does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// For tests: how often each entry was called.
struct CandyCalls {
  int32_t nLoadTitle = 0;
  int32_t nUpdate = 0;
  int32_t nRestart = 0;
  int32_t nReset = 0;
  int32_t nSave = 0;
  int32_t nLoad = 0;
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

// The candies' block of the saved game: the 24-byte header (active, town, level, next id, elapsed, count)
// with no candies; the cursor after it, or null for a null cursor or too little room. A block that lists
// candies is refused, since none can be made here.
inline constexpr size_t kCandyHeaderSize = 24;
uint8_t* SaveCandyData(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadCandyData(const uint8_t* p, const uint8_t* pEnd);

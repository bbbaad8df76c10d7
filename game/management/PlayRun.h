// The play run's level clock and end flag, which the play state keeps and the level timer, goals and events
// read.
#pragma once

#include <cstdint>

// Elapsed level time in ms; feeds the level timer.
extern uint32_t g_nLevelElapsedMs;
// The level's completion time in ms (best times and reports).
extern uint32_t g_nLevelCompletionMs;
// Level time left in ms; starts at the 1-star time x 1000.
extern uint32_t g_nLevelRemainingMs;
// Set once the level's end sequence has started; stops the clock.
extern bool g_bLevelDone;
// The highest level number that exists.
extern int32_t g_nLastLevel;

// Stand-in for the play state's resource splash until the play state's particles arrive: nothing is shown,
// each call is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Eight particles rising from the bar tab at x, in the frame's picture.
void SpawnResourceSplash(int32_t x, int32_t nFrame);

// For tests: one line per call, such as "SpawnResourceSplash 145 1".
extern std::vector<std::string> g_ResourceSplashCalls;

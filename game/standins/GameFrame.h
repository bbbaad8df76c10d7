// Stand-in for the game manager's frame globals until the frame step arrives: the game clock and the frame
// time, which tests advance the way the frame step will.
#pragma once

#include <cstdint>

// The game clock in milliseconds, the sum of all frame times.
extern uint32_t g_GameTime;
// The frame time in milliseconds (at most 100).
extern uint32_t g_FrameDelta;

// Stand-in for the level events' record of holds until its users move to the event manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/management/EventMgr.h"  // IWYU pragma: export
#include "game/management/GoalMgr.h"   // IWYU pragma: export

// For tests: one line per call, such as "DelayEventsUntil 3000".
extern std::vector<std::string> g_LevelEventCalls;

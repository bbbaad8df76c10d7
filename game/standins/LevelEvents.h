// Stand-ins for the level events and the goal manager until they arrive: the events' hold is recorded, the
// goals answer what a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/management/EventMgr.h"  // IWYU pragma: export

class CGoalMgr {
public:
  // Every required goal but the rent goals met.
  bool AreRequiredGoalsMetExceptRent() const { return m_bRequiredMetExceptRent; }

  bool m_bRequiredMetExceptRent = false;  // for tests
};

extern CGoalMgr g_GoalMgr;

// For tests: one line per call, such as "DelayEventsUntil 3000".
extern std::vector<std::string> g_LevelEventCalls;

// Stand-ins for the level events and the goal manager until they arrive: the events' hold is recorded, the
// goals answer what a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEventMgr {
public:
  // Raises each of the events' countdowns to at least nMs.
  void DelayEventsUntil(uint32_t nMs);
};

class CGoalMgr {
public:
  // Every required goal but the rent goals met.
  bool AreRequiredGoalsMetExceptRent() const { return m_bRequiredMetExceptRent; }

  bool m_bRequiredMetExceptRent = false;  // for tests
};

extern CEventMgr g_EventMgr;
extern CGoalMgr g_GoalMgr;

// For tests: one line per call, such as "DelayEventsUntil 3000".
extern std::vector<std::string> g_LevelEventCalls;

// Stand-ins for the level events and the goal manager.
#include "game/standins/LevelEvents.h"

CEventMgr g_EventMgr;
CGoalMgr g_GoalMgr;
std::vector<std::string> g_LevelEventCalls;

void CEventMgr::DelayEventsUntil(uint32_t nMs) {
  g_LevelEventCalls.push_back("DelayEventsUntil " + std::to_string(nMs));
}

// Stand-ins for the level events and the goal manager.
#include "game/standins/LevelEvents.h"

CGoalMgr g_GoalMgr;
std::vector<std::string> g_LevelEventCalls;

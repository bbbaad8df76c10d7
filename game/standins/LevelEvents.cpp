// Stand-ins for the level events and the goal manager.
#include "game/standins/LevelEvents.h"

std::vector<std::string> g_LevelEventCalls;

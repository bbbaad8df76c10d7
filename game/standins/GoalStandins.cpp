// Stand-ins for the goal sounds.
#include "game/standins/GoalStandins.h"

std::vector<std::string> g_GoalStandinCalls;

void PlayBarGoalCheckSound() {
  g_GoalStandinCalls.push_back("PlayBarGoalCheckSound");
}
void PlayBarGoalUncheckSound() {
  g_GoalStandinCalls.push_back("PlayBarGoalUncheckSound");
}

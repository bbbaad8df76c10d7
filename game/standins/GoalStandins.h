// Stand-ins for what the goals use before it arrives: the goal sounds. Calls are recorded, nothing is played.
#pragma once

#include <string>
#include <vector>

void PlayBarGoalCheckSound();
void PlayBarGoalUncheckSound();

// For tests: one line per call, such as "PlayBarGoalCheckSound".
extern std::vector<std::string> g_GoalStandinCalls;

// The tip rules of every level: the general tips outside the tutorial town, the explanations, and the short
// scripts of the later levels that each explain one new feature once.
#pragma once

#include <cstdint>

bool UpdateGeneralTipRules();
bool UpdateExplanationTipRules();
// The script of a tip mode: the lessons for 1-3, the feature scripts for 4-16, 18 and 33.
bool UpdateTipScript(int32_t nMode);
// Hands the rules above to the tips manager.
void InstallTipRules();

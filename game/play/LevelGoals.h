// The level's goals at level start and the trigger goals that keep goals concealed until something has
// happened.
#pragma once

#include <cstdint>

class CKivInfo;

// Finds, parses and reads the current level's triggers; false when the file is missing or unreadable.
bool LoadLevelTriggers();
// Gives the goals of the list their triggers from section Triggers, keyed by list position; true.
bool ReadLevelTriggers(const CKivInfo* pInfo);
// Level start: the goal list from the level record, the triggers, the goal line and the optional last goal.
bool StartLevelGoals();

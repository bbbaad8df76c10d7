// The goals and triggers of a level file: the level manager's record of goal definitions and models, and
// the trigger goals that keep goals concealed until something has happened.
#pragma once

#include <cstdint>

class CKivInfo;

// Reads the keys of an opened level file into the level manager's record; false when the bedroom or
// structure model lists are invalid (the keys read before stay).
bool ReadLevelGoals(const CKivInfo* pInfo);
// Finds, parses and reads the current level's triggers; false when the file is missing or unreadable.
bool LoadLevelTriggers();
// Gives the goals of the list their triggers from section Triggers, keyed by list position; true.
bool ReadLevelTriggers(const CKivInfo* pInfo);
// Level start: the goal list from the level record, the triggers, the goal line and the optional last goal.
bool StartLevelGoals();

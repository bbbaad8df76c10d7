// The guided lessons of the tutorial town's three levels: each step locks the bar to what the player is to
// use, points at it, has the mayor say what to do and waits until it is done.
#pragma once

#include <cstdint>

// The lesson of tip mode 1-3 for this frame; true when it started a talk.
bool UpdateTutorialLesson(int32_t nMode);
bool UpdateLesson1();
bool UpdateLesson2();
bool UpdateLesson3();

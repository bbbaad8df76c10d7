// The mini goal display's sprite, its logics and the text layout its goal line is drawn with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/base/GameDrawUtils.h"

class CDynamic;

// The logic state of the display's sprite once it shows the drawn frame.
inline constexpr int32_t kMiniLogicStateShown = 1;

// A sprite of kind 5901 from the template "GoalMiniLogic" at (0, 0), depth 1950; false without a scene or
// the template.
bool CreateMiniGoalDisplay();
// Runs the display sprite's logic once now, then delays it by nDelayMs (after a load).
void StartMiniGoalDisplayLogic(uint32_t nDelayMs);

// Shows frame 1 of "GAME_GOALS_MINI" and keeps the sprite: below the top bar while the top bar does not write
// the goal line itself (a replay track) and its centre plate is on screen, hidden otherwise.
int32_t GoalMiniLogic(CDynamic* pObject);
// Keeps its sprite while a live display sprite (kind 5901) exists; otherwise marks it dead.
int32_t GoalMiniBarLogic(CDynamic* pObject);

// The goal line as the display shows it: each goal's "#" mark, which the top bar covers with a check sprite,
// becomes a bullet, since nothing covers it here.
std::string MiniGoalDisplayText(const std::string& sLine);

// Font "Primary", size 850 (775 for a line over 128 bytes), white over a half-transparent black shadow.
GameTextLayout MiniGoalTextLayout(size_t nLineBytes);

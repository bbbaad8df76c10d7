// The ids the world and the interface name when they ask the layers above them (through their hosts): the bar's
// tab numbers, the level signs' kinds, the action manager's kinds of timed commands and the tips' arrows'
// sprite kind.
#pragma once

#include <cstdint>

// Bar tab numbers.
inline constexpr int32_t kBarTabMoney = 1;
inline constexpr int32_t kBarTabWorkers = 2;
inline constexpr int32_t kBarTabMaterials = 3;
inline constexpr int32_t kBarTabPartnerships = 5;
inline constexpr int32_t kBarTabObject = 6;
inline constexpr int32_t kBarTabTree = 8;

// Sign kinds; 5 names no kind (asking for it shows nothing).
inline constexpr int32_t kSignIntro = 1;
inline constexpr int32_t kSignFail = 2;
inline constexpr int32_t kSignPass = 3;
inline constexpr int32_t kSignGift = 4;
inline constexpr int32_t kSignNone = 5;
inline constexpr int32_t kSignEnd = 6;
inline constexpr int32_t kSignChapter = 7;

// Kinds of timed commands.
inline constexpr int32_t kTimedPostCommand = 1;
inline constexpr int32_t kTimedSignSound = 2;
inline constexpr int32_t kTimedShowBestTime = 42;
inline constexpr int32_t kTimedBlueRibbonMissed = 43;
inline constexpr int32_t kTimedNewBestTime = 44;
inline constexpr int32_t kTimedBarSplash = 45;
inline constexpr int32_t kTimedShowReplayButton = 47;
inline constexpr int32_t kTimedHideReplayButton = 48;
inline constexpr int32_t kTimedGoalsCompleted = 49;

// The sprite kind of the tips' pointing arrows.
inline constexpr int32_t kTipArrowKind = 2107;

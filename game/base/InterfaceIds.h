// The ids the world and the interface name when they ask the layers above them (through their hosts), and the
// screens when they watch the bar: the bar's tab numbers and menu types, the level signs' kinds, the action
// manager's kinds of timed commands and the tips' arrows' sprite kind.
#pragma once

#include <cstdint>

// Bar tab numbers.
inline constexpr int32_t kBarTabMoney = 1;
inline constexpr int32_t kBarTabWorkers = 2;
inline constexpr int32_t kBarTabMaterials = 3;
inline constexpr int32_t kBarTabPartnerships = 5;
inline constexpr int32_t kBarTabObject = 6;
inline constexpr int32_t kBarTabTree = 8;

// Bar menu types: the menu a tab, a plot or a job opens in the bar.
inline constexpr int32_t kMenuMoney = 1;
inline constexpr int32_t kMenuWorkers = 2;
inline constexpr int32_t kMenuMaterials = 3;
inline constexpr int32_t kMenuWorkersHire = 6;
inline constexpr int32_t kMenuMaterialsDeliver = 7;
inline constexpr int32_t kMenuPlot = 9;  // an empty lot
inline constexpr int32_t kMenuConstructHouse = 10;
inline constexpr int32_t kMenuConstructBuilding = 12;
inline constexpr int32_t kMenuHouse = 13;
inline constexpr int32_t kMenuBuilding = 15;
inline constexpr int32_t kMenuJobInProgress = 16;
inline constexpr int32_t kMenuOffer = 18;
inline constexpr int32_t kMenuPark = 26;
inline constexpr int32_t kMenuShop = 27;
inline constexpr int32_t kMenuService = 28;
inline constexpr int32_t kMenuNone = 29;
inline constexpr int32_t kMenuPower = 35;
inline constexpr int32_t kMenuTree = 36;
inline constexpr int32_t kMenuConstructStructure = 38;
inline constexpr int32_t kMenuPartnerships = 39;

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

// The top bar of the play screen: three plates across the top, the appeal, power, world-point and level
// numbers with their icons, the goal line drawn into the centre plate with a check mark before each goal,
// the level timer it starts, and its save block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/graphics/KivFontCustomCharHandler.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/Logic.h"
#include "game/base/LevelTimer.h"
#include "game/base/LogicTween.h"

class CDynamic;
class CSpriteNum;

// The sprite kinds of the top bar's pieces.
inline constexpr int32_t kTopBarNewDeadlineKind = 29501;
inline constexpr int32_t kTopBarDeadlineBarKind = 29502;
inline constexpr int32_t kTopBarDeadlineNotchKind = 29503;
inline constexpr int32_t kTopBarDeadlineSocketKind = 29504;
inline constexpr int32_t kTopBarAppealKind = 29506;
inline constexpr int32_t kTopBarGoalCheckKind = 29507;
inline constexpr int32_t kTopBarSmileyKind = 29509;
inline constexpr int32_t kTopBarCentreKind = 29518;
inline constexpr int32_t kTopBarLeftKind = 29519;
inline constexpr int32_t kTopBarRightKind = 29520;
inline constexpr int32_t kTopBarPowerKind = 29521;
inline constexpr int32_t kTopBarGnomeKind = 29522;
inline constexpr int32_t kTopBarPointsKind = 29523;
inline constexpr int32_t kTopBarLevelKind = 29524;
inline constexpr int32_t kBarSplashKind = 2101;

inline constexpr int32_t kTopBarGoalSlots = 5;
// Where the goal line puts a check that no '#' claimed: its logic does not show it there.
inline constexpr int32_t kTopBarParkedCheck = -100;
// The centre plate's logic state while it waits at y -50 to slide in.
inline constexpr int32_t kTopBarSlideState = 34784;
// The saved block: the mode, then the level timer's block.
inline constexpr size_t kTopBarSaveBytes = 4 + 68;

class CTopBar {
public:
  bool m_bRedrawPending = false;
  int32_t m_nMode = 0;  // the track at level start; only 1 shows numbers, goals and the timer
  CSpriteNum* m_pAppealNum = nullptr;
  CSpriteNum* m_pPowerNum = nullptr;  // null when the level has no structures
  CSpriteNum* m_pWorldNum = nullptr;
  CSpriteNum* m_pLevelNum = nullptr;
  uint32_t m_auGoalChecks[kTopBarGoalSlots] = {};  // serials; 0 = none
  bool m_bHasBestTime = false;
  // The numbers' serials: a number is used only while the scene still lists it under its serial, so a
  // scene torn down under the top bar never leaves it a dangling pointer.
  uint32_t m_auNumSerials[4] = {};
};

// Constant-initialised; its place in the globals table is marked in KivGlobals.cpp.
extern CTopBar g_TopBar;
// The play state's switch that keeps the centre plate from sliding in; InitTopBar clears it.
extern bool g_bTopBarNoSlide;

bool InitTopBar();
void ClearTopBarState();
void RemoveTopBarSprites();
bool CreateTopBarDisplays();
bool CreateTopBarNumbers();
void CreateTopBarGoalChecks();
void UpdateTopBar();
bool RedrawTopBar();
void DrawTopBarGoalTexts();
// The goal line's band at row y: across the bar, and ending before the play screen's menu button where that
// stands in the corner, so a long line shrinks rather than run under the button.
KivRect TopBarGoalLineRect(int32_t y);
// The goal line's redraw on the next frame (the goal manager sets it when goal texts change).
void MarkTopBarRedraw();

// The top bar's numbers in table order (appeal, power, world points, level) while the scene holds them.
CSpriteNum* GetTopBarNumber(int32_t nIndex);

// The mode and the level timer's block; the position after them, or null when they do not fit.
uint8_t* SaveTopBar(uint8_t* pBlock, size_t nSize);
// Rebuilds every sprite from the saved mode; the position after the block, or null for a short block.
const uint8_t* RestoreTopBar(const uint8_t* pBlock, size_t nSize);

// The stored best time of the level in seconds for tracks 2-5 and levels 0-79; else 359999 (none).
int32_t GetLevelBestTime();
// Timed command 42: the top bar shows no best time.
void ShowTopBarBestTime();
void UpdateTopBarBestTime();
// The splash sprite "GAME_BAR_SPLASH" plus the suffix at (x, y) and depth z, fading over 500 ms from 50 ms on.
bool ShowBarSplash(int32_t x, int32_t y, int32_t z, const char* pszSuffix);

// Moves each goal check to the '#' that stands for its goal while the goal line is drawn.
class CTopBarCharHandler : public CKivFontCustomCharHandler {
public:
  bool OnDrawChar(uint32_t& uChar, int32_t& nIndex, int32_t& nPenX, int32_t& nPenY) override;

  bool m_bSeen = false;
  CTopBar* m_pTopBar = nullptr;  // null: inactive
  int32_t m_nNextCheck = 0;
};

// The handler the goal line installs in every font while it draws.
CTopBarCharHandler& GetTopBarCharHandler();

// The top bar's sprite logics.
int32_t TopBarCenterDisplayLogic(CDynamic* pObject);
int32_t TopBarSideDisplayLogic(CDynamic* pObject);
int32_t TopBarSmileyLogic(CDynamic* pObject);
int32_t TopBarPowerLogic(CDynamic* pObject);
int32_t TopBarPointsLogic(CDynamic* pObject);
int32_t TopBarLevelLogic(CDynamic* pObject);
int32_t TopBarLivesLogic(CDynamic* pObject);
int32_t TopBarGnomeLogic(CDynamic* pObject);
int32_t TopBarGoalsLogic(CDynamic* pObject);
int32_t TopBarGoalCheckLogic(CDynamic* pObject);
int32_t TopBarWorldDeadlineMeterLogic(CDynamic* pObject);
int32_t TopBarAwardsLogic(CDynamic* pObject);
int32_t TopBarDeadlineMeterLogic(CDynamic* pObject);
int32_t TopBarDeadlineBarLogic(CDynamic* pObject);
int32_t TopBarDeadlineNotchLogic(CDynamic* pObject);
int32_t TopBarNewDeadlineMeterLogic(CDynamic* pObject);
int32_t TopBarNewDeadlineGreenBarLogic(CDynamic* pObject);
int32_t TopBarNewDeadlineBlueBarLogic(CDynamic* pObject);
int32_t TopBarNewDeadlineHourglassLogic(CDynamic* pObject);
int32_t TopBarNewDeadlineBlueRibbonLogic(CDynamic* pObject);
int32_t TopBar_LevelTimer_Icon(CDynamic* pObject);
int32_t TopBar_LevelTimer_MeterSocket(CDynamic* pObject);
int32_t TopBar_LevelTimer_MeterBar(CDynamic* pObject);
int32_t TopBar_LevelTimer_FadeStar(CDynamic* pObject);
int32_t TopBar_LevelTimer_SpinStar(CDynamic* pObject);

// The centre plate (sprite 29518) while the scene holds it (a killed plate no longer counts), or null.
CDynamic* FindTopBarCentre();
// Moves the numbers and the play screen's buttons 40017 and 40032 with the centre plate.
void FollowTopBarCentre(CDynamic* pCentre);

// The logics' own work-area words (kWordTopBar...) are in LevelTimer.h, whose star sprites are top bar pieces.

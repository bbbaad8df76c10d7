// The tutorial tips: the tips manager's record and save block, the per-frame run of the tip rules, the skip of
// the tutorial, and the pointing arrows the rules show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/InterfaceIds.h"

class CDynamic;
class CSprite;
struct PlotRecord;

inline constexpr int32_t kTipCellCount = 100;
// A cell at this value marks a part of a script as finished.
inline constexpr int32_t kTipCellDone = 99;
// Tip mode, tutorial, A and B.
inline constexpr size_t kTipBlockSize = 4 * (2 + 2 * kTipCellCount);

// The arrows' depth and logic states (their sprite kind, kTipArrowKind, is in base/InterfaceIds.h).
inline constexpr int32_t kTipArrowDepth = 2555;
inline constexpr int32_t kTipArrowShown = 5;
inline constexpr int32_t kTipArrowFadeInStart = 12041;
inline constexpr int32_t kTipArrowFadingIn = 12042;
inline constexpr int32_t kTipArrowFadeOutStart = 12049;
inline constexpr int32_t kTipArrowFadingOut = 12050;

// Keep modes of an arrow.
inline constexpr int32_t kTipArrowWhileTalking = 0;
inline constexpr int32_t kTipArrowUntilClick = 1;

class CTipMgr {
public:
  // The script number: the level number while a level runs.
  int32_t m_nTipMode = 0;
  // The level is a lesson of the tutorial town and its lesson part has not ended.
  bool m_bTutorial = false;
  // Kept across level restarts within one visit of the play state.
  int32_t m_A[kTipCellCount] = {};
  // Cleared at every level start and restart.
  int32_t m_B[kTipCellCount] = {};
  // One-frame events: an offer at 85 % or at 70 % was refused this frame.
  bool m_bOffer85Refused = false;
  bool m_bOffer70Refused = false;
};

extern CTipMgr g_TipMgr;

// Kills the arrows at once and clears everything; the tutorial flag follows the track and town.
int32_t ResetTips();
// The 808-byte block: the end of what was written or read, or null.
uint8_t* SaveTips(uint8_t* pBuffer, size_t nSize);
const uint8_t* RestoreTips(const uint8_t* pBuffer, size_t nSize);
// One frame of the tips; true when a tip started.
bool UpdateTips();
// The tutorial is skipped: its lesson parts are marked done. False outside the tutorial town's lessons.
bool MarkTipsDone();

// The rule tables the tips run: each answers true when it started a talk this frame. Until they are set
// every rule answers false.
struct TipRules {
  bool (*pfnGeneralTips)() = nullptr;
  bool (*pfnExplanationTips)() = nullptr;
  // The script of a tip mode (1-16, 18 and 33 have one).
  bool (*pfnScript)(int32_t nMode) = nullptr;
};
void SetTipRules(const TipRules& rules);
// Some rule is set: the tips can lead the player (and release what they lock).
bool HasTipRules();
bool UpdateGeneralTips();
bool UpdateExplanationTips();
bool HasTipScript(int32_t nMode);

// The mayor shows no bubble and has been quiet for more than nMs.
bool IsMayorQuiet(uint32_t nMs);
// The current user's tip counter k (0-35); a counter outside the range reads as a scratch cell.
int32_t& UserTip(int32_t k);
bool IsSelectedPlotOwnHouse();
bool IsSelectedPlotOwnIdleHouse();

// --- Arrows ---

// An arrow whose point touches (x, y), y first; null without its picture or a scene.
CSprite* ShowTipArrow(int32_t y, int32_t x, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs);
// The centre of an arrow direction's picture; false without the picture.
bool GetTipArrowCentre(int32_t nDirection, int32_t* pcx, int32_t* pcy);
// An arrow with its centre at (x, y), as the rules with fixed arrows place them.
CSprite* ShowTipArrowAt(int32_t x, int32_t y, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs);
bool ShowPlotArrow(const PlotRecord* pPlot, int32_t nKeep, uint32_t nDelayMs);
int32_t ShowArrowsOnPlotsInState(int32_t nKeep, uint32_t nDelayMs, int32_t nState, int32_t nOwner);
int32_t ShowArrowsOnOwnLots(int32_t nHouseField, bool bUnlock, int32_t nKeep, uint32_t nDelayMs);
int32_t ShowArrowsOnHousesForSale(uint32_t nDelayMs, int32_t nHouseField);
int32_t ShowArrowsOnPremierPlots();
int32_t ShowArrowsOnZonedPlots();
// Tab 1-8: pointing down at the tab, 159 px above the bottom of the visible game area.
bool ShowTabArrow(int32_t nTab, int32_t nKeep, uint32_t nDelayMs);
// At the top-left corner of a control of the play screen, placed from where the control is drawn, keeping to it
// as it moves and dying with it; null when it is not listed. Where the corner arrow would cover another control
// or a tab's numbers, the first side of the control where it covers nothing is taken instead (its right, its
// top, its top-right corner, its left, its bottom).
CSprite* ShowControlArrow(int32_t nControl, int32_t nKeep, uint32_t nDelayMs);
// The same, first pointing down at the control's top centre.
CSprite* ShowControlTopArrow(int32_t nControl, int32_t nKeep, uint32_t nDelayMs);

int32_t TipArrowLogic(CDynamic* pObject);

// The bottom of the visible part of the 1024 x 768 game screen (g_GameViewRect).
int32_t GetVisibleGameBottom();

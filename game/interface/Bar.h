// The bottom bar of the play screen: its tabs and their display sprites, the numbers in the money, workers
// and materials headers, the holder of the open menu, the slide in and out of view, header hover and click,
// flash and splash, the bar's sounds, the locks the tutorial and the signs put on it, and its save block.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"
#include "game/base/InterfaceIds.h"
#include "game/interface/BarMenus.h"

class CImageSet;
class CSprite;
class CDynamic;

struct BarTab {
  int32_t nKind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t nDisplaySerial = 0;
  bool bLocked = false;
};

struct BarTabs {
  bool bLaidOut = false;
  BarTab Tabs[9];
};

struct BarTabNumbers {
  bool bValid = false;
  int32_t nMoney = -1;
  int32_t nWorkers = -1;
  int32_t nFreeWorkers = -1;
  int32_t nMaterials = -1;
};

class CBar {
public:
  bool m_bStarted = false;
  bool m_bTabsDirty = false;
  bool m_bTabsLocked = false;
  bool m_bHouseHint = false;
  bool m_bLevelFlag = false;
  BarTabNumbers m_TabNumbers;
  bool m_bFlag2 = false;
  BarMenuHolder m_Holder;
  BarTabs m_Tabs;
  int32_t m_nMode = 1;
};

extern CBar g_Bar;

bool InitBar(int32_t nMode);
void ResetBar();
void ClearBarState();
uint8_t* SaveBarState(uint8_t* pCursor);
// Reads from a bounded cursor; null (and the bar reset) on a short block, a tab kind outside 0..8 or a menu
// type without a kind.
const uint8_t* RestoreBarState(const uint8_t* pCursor, const uint8_t* pEnd);
int32_t UpdateBar();
bool ToggleBarMode();
bool ShowWhiteBarSplash(int32_t x, int32_t y);
bool FlashBarTab(BarTab* pTab);
bool LockBarTabs();
bool UnlockBarTabs();
void ClearBarTabLockFlags();
void LockBarAndPlots();
void UnlockBarAndPlots();
void RedrawBarTabs();
void PlayBarResGetDoneSound();
void PlayBarGoalCheckSound();
void PlayBarGoalUncheckSound();
void PlayBarTabClickSound();
void StartBarLoopSound(const char* pszSound);

// Record n for 1..8, else null.
BarTab* GetBarTab(int32_t n);
// The open menu's tab record (tab 6 without a menu); null when its tab is outside 1..8.
BarTab* GetCurrentBarTab();
int32_t GetCurrentBarTabKind();
// The image set of a tab record's kind (looked up once and kept); null for no record or a missing set.
CImageSet* GetBarTabImageSet(const BarTab* pTab);
CSprite* GetCurrentTabDisplaySprite();
bool IsCurrentBarTab(const BarTab* pTab);
// Where a tab's header stands on the screen now (records hold it in the tab picture's coordinates); false for
// a tab without a header or display.
bool GetBarTabHeaderPoint(const BarTab* pTab, int32_t* px, int32_t* py);
// The rectangle a tab's header (its icon and numbers) covers on the screen now; false as for the point.
bool GetBarTabHeaderRect(const BarTab* pTab, KivRect* pRect);
// Where the tabs' displays stand (their centres' y) while the bar is in view; its foot hangs below the window.
int32_t GetBarRestY();
// The tab headers change hover while the cursor is over them; the tab hovered this frame, 0 none.
int32_t GetHoveredBarTab();

// What game code sets when something the bar shows changed: the open menu is rebuilt in place at the next
// update (after the goals are re-evaluated), or the headers and the menu are redrawn.
void RequestBarReopen();
void MarkBarTabsDirty();

// The tutorial's focus on bar controls.
void TutFocusPlotConstructHouse();
void TutUnfocusPlotConstructHouse();
void TutFocusLotConstructHouse();
void TutUnfocusLotConstructHouse();
void TutHighlightHouseButtons();
void TutUnfocusHouseUpgrade();
void TutFocusHouseListButton();
void TutUnfocusHouseListButton();
void TutDisableHouseListOptions();
void TutDisableOfferReject();
void TutDisableHouseButtons();
void TutHighlightHouseBuyButtons();
void TutFocusHouseBuyButton();
void TutFocusMaterialsButton();
void TutUnfocusMaterialsButton();

// Logics of the bar's sprites.
int32_t BarCenterDisplayLogic(CDynamic* pDynamic);
int32_t BarSideDisplayLogic(CDynamic* pDynamic);
int32_t BarHeaderHiliteLogic(CDynamic* pDynamic);
int32_t BarMenuTabFlashLogic(CDynamic* pDynamic);

// The tutorial town's lessons, one step at a time: a step advances only when its talk starts (or, for a step
// that waits for the player, when the player has done it), and a waiting step repeats its reminder whenever
// the mayor is quiet again.
#include "game/screens/TutorialLessons.h"

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/InterfaceHost.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TipSteps.h"
#include "game/world/EventMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/Sales.h"

using namespace tips;

namespace {

constexpr uint32_t kQuietMs = 1000;
constexpr uint32_t kLongQuietMs = 1500;
constexpr int32_t kPlayer = 1;
constexpr int32_t kNobody = 0;
constexpr int32_t kFirstHouse = 1;
constexpr int32_t kProgressShown = 9;
constexpr int32_t kNoKeep = kTipArrowWhileTalking;
constexpr int32_t kUntilClick = kTipArrowUntilClick;

constexpr int32_t kCtrlConstructHouse = 3045;
constexpr int32_t kCtrlFirstHouse = 3061;
constexpr int32_t kCtrlBuy = 3024;
constexpr int32_t kCtrlSell = 3025;
constexpr int32_t kCtrlUpgrade = 3027;
constexpr int32_t kCtrlMaterialsOrder = 3009;
constexpr int32_t kCtrlAcceptOffer = 3351;

// The arrow that points to the left: at the rent meter from its right, in the bar below the tabs' numbers.
constexpr int32_t kPointLeft = 4;
// The types of the goals the lessons' steps count toward.
constexpr int32_t kGoalBuyHouses = 6;
constexpr int32_t kGoalSellHouses = 7;
constexpr int32_t kGoalBuildHouses = 8;
constexpr int32_t kGoalUpgradeHouses = 15;

// The skip-tutorial button blinks this long, this fast, once a bubble has shown this long.
constexpr uint32_t kSkipBlinkMs = 5000;
constexpr uint32_t kSkipBlinkPeriodMs = 300;
constexpr uint32_t kSkipBlinkAfterMs = 1500;

// Cells shared by the lessons.
constexpr int32_t kIntroCell = 2;
constexpr int32_t kSkipBlinkCell = 25;
constexpr int32_t kEndRunsCell = 28;
constexpr int32_t kSkipTalkCell = 29;
constexpr int32_t kHoverCell = 32;
constexpr int32_t kOtherTimeCell = 33;
constexpr int32_t kEndReached = 5;

int32_t* B() {
  return g_TipMgr.m_B;
}

void BlinkSkipButtonOnce() {
  int32_t* b = B();
  if (b[kSkipBlinkCell] >= 1 || b[kIntroCell] <= 0 || !Talking() || GetMayorTalkElapsed() <= kSkipBlinkAfterMs)
    return;
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId))
    pCtrl->StartBlink(kSkipBlinkMs, kSkipBlinkPeriodMs);
  b[kSkipBlinkCell] = 1;
}

// The lesson's end: the tutorial is over, the bar and the map are free and the skip button goes. Runs at the end
// cell 5, or above it once a skip has asked for it (B[28] = 1).
void RunTutorialEnd(int32_t nEndCell, bool bRemoveSkipButton) {
  int32_t* b = B();
  if (!(b[nEndCell] == kEndReached || (b[nEndCell] > kEndReached && b[kEndRunsCell] == 1)))
    return;
  g_TipMgr.m_bTutorial = false;
  UnlockBarAndPlots();
  if (b[kSkipTalkCell] == 0)
    g_Person.m_bPinned = false;
  if (bRemoveSkipButton) {
    ScreensHost().FadeSkipTutorialButton();
  } else if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId)) {
    pCtrl->AddFlags(kKivGuiFadeOut);
  }
  ++b[kEndRunsCell];
  ++b[nEndCell];
}

// After a skipped tutorial: the mayor's word on it, once.
bool SkipTalk(uint32_t nDelayMs) {
  int32_t* b = B();
  if (b[kSkipTalkCell] != 1 || !Quiet(kQuietMs) || !Talk("TutSkipTutorial", nDelayMs))
    return false;
  g_Person.m_bPinned = false;
  b[kSkipTalkCell] = 2;
  return true;
}

// A step that waits for the money menu: the step's effects once it opens, else the reminder.
bool WaitForMoneyMenu(int32_t& nCell, void (*pfnDone)()) {
  if (MenuType() == kMenuMoney) {
    pfnDone();
    ++nCell;
    return false;
  }
  if (Quiet(kQuietMs) && Talk("TutClickMoney", 0, true)) {
    ShowTabArrow(kBarTabMoney, kNoKeep, 0);
    return true;
  }
  return false;
}

int32_t CountPlotsOfModelOwnedBy(int32_t nModel, int32_t nOwner);
bool Level3Timed();
constexpr int32_t kStatConstructed = 3;

// Talks and, when the talk started, runs the step's effects and moves the cell on.
template <typename F>
bool Say(int32_t& nCell, int32_t nNext, const char* pszTopic, uint32_t nDelayMs, bool bHeld, F&& effects) {
  if (!Talk(pszTopic, nDelayMs, bHeld))
    return false;
  effects();
  nCell = nNext;
  return true;
}

bool Say(int32_t& nCell, int32_t nNext, const char* pszTopic, uint32_t nDelayMs = 0, bool bHeld = false) {
  return Say(nCell, nNext, pszTopic, nDelayMs, bHeld, [] {});
}

// A reminder talk with its arrow, repeated whenever the mayor is quiet again.
bool Remind(const char* pszTopic, int32_t nControl) {
  if (!Quiet(kQuietMs) || !Talk(pszTopic, 0, true))
    return false;
  ShowControlArrow(nControl, kNoKeep, 0);
  return true;
}

void ShowOwnLotArrows(bool bUnlock) {
  ShowArrowsOnOwnLots(0, bUnlock, kNoKeep, 0);
}

// The build of a house on the picked lot, shared by levels 1 and 3: the construct button (cell nFrom), its menu
// (nFrom + 1) and the house model's button (nFrom + 2); answers true when it talked, and sets *pbHandled when
// the cell was one of these.
bool ConstructHouseSteps(int32_t& nCell, int32_t nFrom, const char* pszFocusTopic, void (*pfnUnfocus)(),
                         const char* pszPickTopic, bool bHighlightModel, bool* pbHandled) {
  *pbHandled = nCell >= nFrom && nCell <= nFrom + 2;
  const bool q = Quiet(kQuietMs);
  if (nCell == nFrom) {
    if (!q)
      return false;
    return Say(nCell, nFrom + 1, pszFocusTopic, 0, true, [pfnUnfocus] {
      pfnUnfocus();
      UnlockBarTabs();
      LockTabsBut(0);
      ShowControlArrow(kCtrlConstructHouse, kNoKeep, 0);
    });
  }
  if (nCell == nFrom + 1) {
    if (MenuType() == kMenuConstructHouse) {
      Cut();
      Fade();
      LockBarTabs();
      nCell = nFrom + 2;
      return false;
    }
    return Remind("TutConstructHouseClickConstructButton", kCtrlConstructHouse);
  }
  if (nCell == nFrom + 2) {
    if (!q)
      return false;
    return Say(nCell, nFrom + 3, pszPickTopic, 0, true, [bHighlightModel] {
      if (bHighlightModel) {
        HighlightControl(kCtrlFirstHouse);
      } else {
        UnlockBarTabs();
        LockTabsBut(0);
      }
      ShowControlArrow(kCtrlFirstHouse, kNoKeep, 0);
    });
  }
  return false;
}

// Waits for the selected plot's construction to start.
bool WaitForConstruction(int32_t& nCell) {
  const PlotRecord* pPlot = Selected();
  if (pPlot != nullptr && pPlot->nState == kPlotStateConstructing) {
    Cut();
    Fade();
    LockBarTabs();
    ++nCell;
    return false;
  }
  return Remind("TutConstructHouseClickRamblerButton", kCtrlFirstHouse);
}

// Adds the frame to the hover count while the control is hovered, else to the other count; the step is done
// once both its needs are met. A long time without enough hovering repeats the hint.
bool HoverStep(int32_t& nCell, int32_t nControl, int32_t nHoverMs, int32_t nStepCell, int32_t nStepMs,
               const char* pszHint, void (*pfnDone)()) {
  int32_t* b = B();
  constexpr int32_t kRepeatMs = 20000;
  if (HoveredControl() == nControl)
    Grow(b[kHoverCell]);
  else
    Grow(b[kOtherTimeCell]);
  const bool bStepLongEnough = nStepCell < 0 || Grow(b[nStepCell]) > nStepMs;
  if (b[kHoverCell] >= nHoverMs && bStepLongEnough) {
    Cut();
    Fade();
    pfnDone();
    ++nCell;
    return false;
  }
  if (b[kOtherTimeCell] < kRepeatMs)
    return false;
  Cut();
  Fade();
  if (!Quiet(kQuietMs) || !Talk(pszHint, 0, true))
    return false;
  b[kOtherTimeCell] = 0;
  if (nStepCell >= 0)
    b[nStepCell] = 0;
  ShowControlArrow(nControl, kNoKeep, 0);
  return true;
}

// A step that waits for the player to pick a house: once picked, the map locks and the bar shows the house's
// buttons; else, when quiet, the reminder with an arrow on a house to pick.
bool HousePickStep(int32_t& nCell, bool bPicked, void (*pfnFocus)(), const char* pszReminder, PlotRecord* pPlot) {
  if (bPicked) {
    Cut();
    Fade();
    SetMapLocked(true);
    pfnFocus();
    ++nCell;
    return false;
  }
  if (!Quiet(kQuietMs) || pPlot == nullptr || !Talk(pszReminder, 0, true))
    return false;
  ShowPlotArrow(pPlot, kNoKeep, 0);
  return true;
}

// Level 2's house on the market: one is put up only when no house of the first model owned by nobody is for
// sale already, so a talk that keeps failing does not flood the market.
void PutFirstHouseUpForSale() {
  if (RandomPlot(kFirstHouse, kNobody, kPlotStateForSale) == nullptr)
    g_EventMgr.PutRandomHouseUpForSale();
}

}  // namespace

bool UpdateTutorialLesson(int32_t nMode) {
  switch (nMode) {
    case 1:
      return UpdateLesson1();
    case 2:
      return UpdateLesson2();
    case 3:
      return UpdateLesson3();
    default:
      return false;
  }
}

// --- Level 1: the rent, the goals and the first house ------------------------------------------------------

bool UpdateLesson1() {
  int32_t* b = B();
  BlinkSkipButtonOnce();
  const bool q = Quiet(kQuietMs);
  if (b[4] == 0) {
    // The explanations' "Intro2" comes first.
    if (b[kIntroCell] == 0 || !q)
      return false;
    return Say(b[4], 1, "TutYouOwnHouses", 0, false,
               [] { ShowArrowsOnPlotsInState(kNoKeep, 0, kPlotStateIdle, kPlayer); });
  }
  if (b[5] == 0) {
    if (!q)
      return false;
    return Say(b[5], 1, "TutYouCollectRent", 0, true, [] {
      ShowTabArrow(kBarTabMoney, kNoKeep, 0);
      UnlockBarTabs();
      LockTabsBut(kBarTabMoney);
    });
  }
  if (b[5] == 1)
    return WaitForMoneyMenu(b[5], [] {
      g_Player.StartRentTimer();
      Cut();
      Fade();
      LockBarTabs();
    });
  if (b[6] == 0) {
    if (!q)
      return false;
    return Say(b[6], 1, "TutMoneyMenu", 0, false, [] {
      int32_t x = 0, y = 0;
      if (GetMoneyMenuMeterPoint(&x, &y))
        ShowTipArrow(y, x, kPointLeft, kNoKeep, 0);
    });
  }
  if (b[6] == 1) {
    if (!q)
      return false;
    return Say(b[6], 2, "TutMoneyMenuGoals", 0, false, [] { ShowGoalListArrow(kAnyGoal); });
  }
  int32_t& c = b[8];
  if (c == 0) {
    if (!Quiet(kLongQuietMs))
      return false;
    return Say(c, 1, "TutConstructHouse0", 0, true, [] {
      SetMapLocked(false);
      ShowOwnLotArrows(true);
    });
  }
  if (c == 1) {
    if (IsOwnEmptyLot(Selected())) {
      Cut();
      SetMapLocked(true);
      MarkAllPlotsSeen();
      TutFocusPlotConstructHouse();
      c = 2;
      return false;
    }
    if (q && Talk("TutConstructHouseClickLot", 0, true)) {
      ShowOwnLotArrows(true);
      return true;
    }
    return false;
  }
  bool bHandled = false;
  const bool bTalked = ConstructHouseSteps(c, 2, "TutConstructHouse2", &TutUnfocusPlotConstructHouse,
                                           "TutConstructHouse4", false, &bHandled);
  if (bHandled)
    return bTalked;
  if (c == 5)
    return WaitForConstruction(c);
  if (c == 6) {
    if (!SelectedJobPast(kProgressShown) || !q)
      return false;
    return Say(c, 7, "TutConstructHouse6");
  }
  if (c == 7) {
    if (CountOwnedModel(kFirstHouse) >= 1) {
      TutDisableHouseButtons();
      Cut();
      c = 8;
    }
    return false;
  }
  if (c == 8) {
    TutDisableHouseButtons();
    if (!q)
      return false;
    return Say(c, 9, "TutConstructHouse8", 0, false, [] { ShowTopBarGoalArrow(kGoalBuildHouses); });
  }
  int32_t& e = b[26];
  if (e == 0)
    e = 3;
  if (e == 3) {
    if (!q)
      return false;
    return Say(e, 4, "TutUpdatedGoals3", 0, true, [] {
      UnlockBarAndPlots();
      ShowOwnLotArrows(false);
    });
  }
  if (e == 4) {
    if (IsOwnEmptyLot(Selected())) {
      Cut();
      Fade();
      ShowControlArrow(kCtrlConstructHouse, kUntilClick, 0);
      e = 5;
    }
    return false;
  }
  RunTutorialEnd(26, false);
  if (SkipTalk(750))
    return true;
  if (b[27] == 0 && CountPlotsForSale(0) >= 1 && q && Talk("TutDontSellEmptyLot", 1500)) {
    b[27] = 1;
    return true;
  }
  return false;
}

// --- Levels 2 and 3 open with the money menu's review of the goals -----------------------------------------

namespace {

// B[31]: the goals reviewed in the money menu; the arrow points at the menu's list of goals.
bool ReviewGoalsSteps() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  int32_t& c = b[31];
  if (c == 0) {
    if (!q)
      return false;
    return Say(c, 1, "TutReviewGoals0", 0, true, [] {
      LockTabsBut(kBarTabMoney);
      ShowTabArrow(kBarTabMoney, kNoKeep, 0);
    });
  }
  if (c == 1)
    return WaitForMoneyMenu(c, [] {
      LockTabsBut(0);
      g_Player.StartRentTimer();
      Cut();
      Fade();
    });
  if (c == 2) {
    if (!q)
      return false;
    return Say(c, 3, "TutReviewGoals2", 0, false, [] { ShowGoalListArrow(kAnyGoal); });
  }
  return false;
}

// Level 2 after its lesson: a house put up for sale, then reminders to upgrade.
bool Level2Timed() {
  int32_t* b = B();
  if (b[34] == 0 && CountPlotsOfModelOwnedBy(kFirstHouse, kNobody) > 0 && Grow(b[81]) > 6000) {
    g_EventMgr.PutRandomHouseUpForSale();
    b[34] = 1;
  }
  const bool bUpgrading = CountPlotsWithJob(kJobUpgrade) > 0;
  const int32_t nUpgraded = LevelStat(6);
  if (b[40] == 0 && CountOwnedModel(kFirstHouse) == 3 && nUpgraded == 0 && !bUpgrading && Grow(b[83]) > 15000 &&
      Talk("TutUpgradeReminder", 0)) {
    b[40] = 1;
    return true;
  }
  if (b[41] == 0 && CountOwnedModel(kFirstHouse) == 3 && nUpgraded == 1 && !bUpgrading && Grow(b[84]) > 7000 &&
      Talk("TutUpgradeOneMore", 0)) {
    b[41] = 1;
    return true;
  }
  return false;
}

// Whether the level has a sale goal not met yet.
bool SellGoalOpen() {
  const int32_t nCount = InterfaceHost().GetGoalCount();
  for (int32_t i = 0; i < nCount && i < kMaxGoals; ++i) {
    GoalSlot goal;
    if (InterfaceHost().GetGoalSlot(i, &goal) && goal.nType == kGoalSellHouses && !goal.bMet)
      return true;
  }
  return false;
}

// Level 3 after its lesson: reminders to order materials, to build and to sell.
bool Level3Timed() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  if (b[42] == 0 && q && Grow(b[85]) > 3500 && MenuType() == kMenuConstructHouse && g_Player.m_nMaterials < 75 &&
      Grow(b[86]) > 1000 && Talk("TutMaterialsReminder", 0)) {
    ShowTabArrow(kBarTabMaterials, kUntilClick, 0);
    b[42] = 1;
    return true;
  }
  const PlotRecord* pSel = Selected();
  if (b[45] == 0 && q && LevelStat(kStatConstructed) <= 1 && g_Player.m_nMaterials > 100 &&
      (pSel == nullptr || pSel->House.nModel != 0) && Grow(b[87]) > 10000 && Talk("TutConstructReminder", 0)) {
    ShowArrowsOnOwnLots(0, false, kUntilClick, 0);
    b[45] = 1;
    return true;
  }
  // The reminder that a sale counts is only said while the level's sale goal is still to meet.
  if (b[44] == 0 && q && LevelStat(kStatConstructed) >= 2 && LevelStat(kStatHousesSold) == b[43] && SellGoalOpen() &&
      CountPlotsOfKindInState(kHouseKindHouse, kPlotStateForSale, kPlayer) == 0 && Grow(b[86]) >= 2001 &&
      Talk("TutSellReminder", 0)) {
    b[44] = 1;
    return true;
  }
  if (b[44] == 1 && pSel != nullptr && pSel->House.nOwner == kPlayer && pSel->nState == kPlotStateIdle &&
      MenuType() == kMenuHouse) {
    ShowControlArrow(kCtrlSell, kUntilClick, 0);
    b[44] = 2;
  }
  return false;
}

int32_t CountPlotsOfModelOwnedBy(int32_t nModel, int32_t nOwner) {
  int32_t n = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i)
    n += IsModel(g_Plots[i], nModel) && g_Plots[i].House.nOwner == nOwner ? 1 : 0;
  return n;
}

}  // namespace

// --- Level 2: buying and upgrading a house -----------------------------------------------------------------

bool UpdateLesson2() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  if (b[31] < 3)
    return ReviewGoalsSteps();
  int32_t& c = b[22];
  if (c == 0)
    return q && Say(c, 1, "TutBuyHouse0", 0, true);
  if (c == 1) {
    const bool bLongBubble = Talking() && g_Person.m_nTalkEnd >= g_GameTime + 5001;
    if (q || bLongBubble) {
      PutFirstHouseUpForSale();
      LimitMayorTalk(1100);
      c = 2;
    }
    return false;
  }
  if (c == 2) {
    PlotRecord* pPlot = RandomPlot(kFirstHouse, kNobody, kPlotStateForSale);
    if (!q || pPlot == nullptr || pPlot->nTimeInState <= 500)
      return false;
    return Say(c, 3, "TutBuyHouse2", 500, true, [pPlot] {
      ShowPlotArrow(pPlot, kNoKeep, 1000);
      SetMapLocked(false);
      pPlot->bLocked = false;
    });
  }
  if (c == 3) {
    const PlotRecord* pSel = Selected();
    return HousePickStep(c, pSel != nullptr && IsModel(*pSel, kFirstHouse) && IsOnMarket(pSel),
                         &TutHighlightHouseBuyButtons, "TutBuyHouseClickHouse",
                         RandomPlot(kFirstHouse, kNobody, kPlotStateForSale));
  }
  if (c == 4)
    return q && Say(c, 5, "TutBuyHouse4", 0, true, [] {
             ShowControlArrow(kCtrlBuy, kNoKeep, 0);
             TutFocusHouseBuyButton();
           });
  if (c == 5) {
    if (CountPlotsInState(kPlotStateForSale) == 0) {
      Cut();
      Fade();
      TutDisableHouseButtons();
      c = 6;
      return false;
    }
    return Remind("TutBuyHouseClickBuyButton", kCtrlBuy);
  }
  if (c == 6) {
    TutDisableHouseButtons();
    return q && Say(c, 7, "TutBuyHouse6", 1000, false, [] { ShowTopBarGoalArrow(kGoalBuyHouses); });
  }
  int32_t& u = b[20];
  if (u == 0)
    return q && Say(u, 1, "TutUpgradeHouse0");
  if (u == 1)
    return q && Say(u, 2, "TutUpgradeHouse1", 0, true, [] {
             TutHighlightHouseButtons();
             ShowControlArrow(kCtrlUpgrade, kNoKeep, 0);
           });
  if (u == 2) {
    // A player who clicks Upgrade at once, without resting on it, has done what the next steps ask: the button
    // is gone with its menu, so the hover could never come.
    if (CountPlotsWithJob(kJobUpgrade) >= 1) {
      Cut();
      Fade();
      TutUnfocusHouseUpgrade();
      HighlightControl(kCtrlUpgrade);
      u = 5;
      return false;
    }
    return HoverStep(u, kCtrlUpgrade, 3000, -1, 0, "TutUpgradeHouse_HoverOverUpgrade", &TutUnfocusHouseUpgrade);
  }
  if (u == 3)
    return q && Say(u, 4, "TutUpgradeHouse3", 0, true, [] { ShowControlArrow(kCtrlUpgrade, kNoKeep, 0); });
  if (u == 4) {
    if (CountPlotsWithJob(kJobUpgrade) >= 1) {
      Cut();
      Fade();
      HighlightControl(kCtrlUpgrade);
      u = 5;
      return false;
    }
    return Remind("TutUpgradeHouseClickUpgrade", kCtrlUpgrade);
  }
  if (u == 5)
    return SelectedJobPast(kProgressShown) && q && Say(u, 6, "TutUpgradeHouse5", 0, true);
  if (u == 6) {
    if (CountPlotsWithJob(kJobUpgrade) == 0) {
      Cut();
      u = 7;
    }
    return false;
  }
  if (u == 7) {
    TutDisableHouseButtons();
    return q && Say(u, 8, "TutUpgradeHouse7", 0, false, [] { ShowTopBarGoalArrow(kGoalUpgradeHouses); });
  }
  int32_t& e = b[26];
  if (e == 0)
    e = 3;
  if (e == 3) {
    if (!q)
      return false;
    PutFirstHouseUpForSale();
    return Say(e, 4, "TutUpdatedGoals3", 1500, true, [] {
      UnlockBarAndPlots();
      ShowArrowsOnPlotsInState(kNoKeep, 1000, kPlotStateForSale, kNobody);
    });
  }
  if (e == 4) {
    const PlotRecord* pSel = Selected();
    if (pSel != nullptr && pSel->House.nOwner == kNobody && IsModel(*pSel, kFirstHouse) && IsOnMarket(pSel)) {
      Cut();
      Fade();
      ShowControlArrow(kCtrlBuy, kUntilClick, 0);
      e = 5;
    }
    return false;
  }
  RunTutorialEnd(26, false);
  if (b[kSkipTalkCell] == 1 && q) {
    PutFirstHouseUpForSale();
    if (SkipTalk(1000))
      return true;
  }
  return Level2Timed();
}

// --- Level 3: hovering, materials, a second house, selling --------------------------------------------------

bool UpdateLesson3() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  if (b[31] < 3)
    return ReviewGoalsSteps();
  int32_t& c = b[8];
  if (c == 0)
    return Quiet(kLongQuietMs) && Say(c, 1, "TutConstructHouse0", 0, true, [] {
             SetMapLocked(false);
             MarkAllPlotsSeen();
             ShowOwnLotArrows(true);
           });
  if (c == 1 || c == 13) {
    const PlotRecord* pSel = Selected();
    if (c == 1 ? IsOwnEmptyLot(pSel) : pSel != nullptr) {
      Cut();
      if (c == 13)
        Fade();
      SetMapLocked(true);
      MarkAllPlotsSeen();
      if (c == 1)
        TutFocusPlotConstructHouse();
      else
        TutFocusLotConstructHouse();
      ++c;
      return false;
    }
    if (q && Talk("TutConstructHouseClickLot", 0, true)) {
      ShowOwnLotArrows(true);
      return true;
    }
    return false;
  }
  bool bHandled = false;
  bool bTalked = ConstructHouseSteps(c, 2, "TutConstructHouse2", &TutUnfocusPlotConstructHouse, "TutConstructHouse4",
                                     true, &bHandled);
  if (bHandled)
    return bTalked;
  if (c == 5) {
    // A player who clicks the first house rather than resting on it has started building it: its button is gone
    // with the menu, so the hover could never come. The lesson goes on to the materials.
    const PlotRecord* pSel = Selected();
    if (pSel != nullptr && pSel->nState == kPlotStateConstructing) {
      Cut();
      Fade();
      c = 6;
      return false;
    }
    return HoverStep(c, kCtrlFirstHouse, 2000, 46, 6000, "TutConstructHouse_HoverOverRambler", [] {});
  }
  if (c == 6)
    return q && Say(c, 7, "TutConstructHouse6", 0, true, [] {
             ClearBarTabLockFlags();
             LockTabsBut(kBarTabMaterials);
             ShowTabArrow(kBarTabMaterials, kNoKeep, 0);
           });
  if (c == 7) {
    if (MenuTab() == kBarTabMaterials) {
      Cut();
      g_Bar.m_bHouseHint = false;
      Fade();
      TutFocusMaterialsButton();
      c = 8;
      return false;
    }
    if (q && Talk("TutClickMaterialsTab", 0, true)) {
      ShowTabArrow(kBarTabMaterials, kNoKeep, 0);
      return true;
    }
    return false;
  }
  if (c == 8) {
    TutUnfocusMaterialsButton();
    return q && Say(c, 9, "TutConstructHouse8", 0, true, [] { ShowControlArrow(kCtrlMaterialsOrder, kNoKeep, 0); });
  }
  if (c == 9) {
    if (g_Player.m_Orders[kOrderMaterials].bActive) {
      Cut();
      LockTabsBut(0);
      Fade();
      c = 10;
      return false;
    }
    return Remind("TutClickMaterialsButton", kCtrlMaterialsOrder);
  }
  if (c == 10)
    return q && Say(c, 11, "TutConstructHouse10", 0, true);
  if (c == 11) {
    if (!g_Player.m_Orders[kOrderMaterials].bActive) {
      Cut();
      c = 12;
    }
    return false;
  }
  if (c == 12) {
    TutFocusMaterialsButton();
    return q && Say(c, 13, "TutConstructHouse12", 0, true, [] {
             SetMapLocked(false);
             MarkAllPlotsSeen();
             ShowOwnLotArrows(true);
           });
  }
  if (c == 14)
    TutFocusLotConstructHouse();
  bTalked = ConstructHouseSteps(c, 14, "TutConstructHouse14", &TutUnfocusLotConstructHouse, "TutConstructHouse16",
                                false, &bHandled);
  if (bHandled)
    return bTalked;
  if (c == 17)
    return WaitForConstruction(c);
  if (c == 18)
    return SelectedJobPast(kProgressShown) && q && Say(c, 19, "TutConstructHouse18");
  if (c == 19 || c == 20) {
    if (c == 20 || CountOwnedModel(kFirstHouse) >= 1) {
      TutDisableHouseButtons();
      if (c == 19)
        Cut();
      ++c;
    }
    return false;
  }
  int32_t& g = b[26];
  if (g == 0)
    return q && Say(g, 1, "TutUpdatedGoals0", 0, false, [] {
             UnlockTab(kBarTabMoney);
             ShowTabArrow(kBarTabMoney, kNoKeep, 0);
           });
  if (g == 1) {
    return WaitForMoneyMenu(g, [] {
      Cut();
      Fade();
      LockTabsBut(0);
      LockBarTabs();
    });
  }
  if (g == 2)
    return q && Say(g, 3, "TutUpdatedGoals2", 0, false, [] { ShowGoalListArrow(kGoalSellHouses); });
  int32_t& s = b[21];
  if (s == 0) {
    // Kept as the lesson has it: the step advances even when no house is there to point at.
    if (!q || !Talk("TutSellHouse0", 0, true))
      return false;
    s = 1;
    SetMapLocked(false);
    if (PlotRecord* pPlot = RandomPlot(kFirstHouse, kPlayer, kPlotStateIdle)) {
      ShowPlotArrow(pPlot, kNoKeep, 0);
      pPlot->bLocked = false;
    }
    return true;
  }
  if (s == 1) {
    const PlotRecord* pSel = Selected();
    return HousePickStep(s, pSel != nullptr && IsModel(*pSel, kFirstHouse), &TutFocusHouseListButton,
                         "TutSellHouseClickHouse", RandomPlot(kFirstHouse, kPlayer, kPlotStateIdle));
  }
  if (s == 2)
    return q && Say(s, 3, "TutSellHouse2", 0, true, [] {
             TutUnfocusHouseListButton();
             ShowControlArrow(kCtrlSell, kNoKeep, 0);
           });
  if (s == 3) {
    if (CountPlotsInState(kPlotStateForSale) == 1) {
      Cut();
      Fade();
      TutDisableHouseListOptions();
      s = 4;
      return false;
    }
    return Remind("TutSellHouseClickSellButton", kCtrlSell);
  }
  if (s == 4)
    return q && Say(s, 5, "TutSellHouse4", 0, true);
  if (s == 5) {
    if (CountPlotsInState(kPlotStateOffer) > 0) {
      Cut();
      TutDisableOfferReject();
      s = 6;
    }
    return false;
  }
  if (s == 6) {
    TutDisableOfferReject();
    return q && Say(s, 7, "TutSellHouse6", 1000, true, [] { ShowControlArrow(kCtrlAcceptOffer, kNoKeep, 0); });
  }
  if (s == 7) {
    if (CountPlotsInState(kPlotStateOffer) == 0) {
      Cut();
      Fade();
      TutDisableHouseButtons();
      s = 8;
      return false;
    }
    return Remind("TutSellHouseClickAcceptlButton", kCtrlAcceptOffer);
  }
  int32_t& f = b[36];
  if (f == 0)
    return q && Say(f, 1, "TutFinalGoals0", 0, false, [] {
             UnlockTab(kBarTabMoney);
             ShowTabArrow(kBarTabMoney, kNoKeep, 0);
           });
  if (f == 1)
    return WaitForMoneyMenu(f, [] {
      Cut();
      Fade();
      LockTabsBut(0);
      LockBarTabs();
    });
  if (f == 2)
    return q && Say(f, 3, "TutFinalGoals2", 0, false, [] { UnlockTab(kBarTabMoney); });
  if (f == 3)
    return q && Say(f, 4, "TutFinalGoals3", 0, true, [] {
             UnlockBarAndPlots();
             ShowOwnLotArrows(false);
           });
  if (f == 4) {
    if (IsOwnEmptyLot(Selected())) {
      Cut();
      Fade();
      ShowControlArrow(kCtrlConstructHouse, kUntilClick, 0);
      f = 5;
    }
    return false;
  }
  if (f == kEndReached || (f > kEndReached && b[kEndRunsCell] == 1))
    b[43] = LevelStat(kStatHousesSold);
  RunTutorialEnd(36, true);
  if (SkipTalk(750))
    return true;
  return Level3Timed();
}

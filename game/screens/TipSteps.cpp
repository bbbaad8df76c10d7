// What the tip rules and the tutorial's lessons share: the mayor's talks, fixed arrows, tab locks, the selected
// plot's questions and the step timers.
#include "game/screens/TipSteps.h"

#include <algorithm>

#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/InterfaceHost.h"
#include "game/interface/TopBar.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"

namespace tips {

namespace {
constexpr int32_t kTabCount = 8;
}  // namespace

bool IsModel(const PlotRecord& plot, int32_t nModel) {
  // Models 1-6 stand for the level's bedroom models.
  return plot.House.nModel == nModel || RemapModelID(plot.House.nModel) == RemapModelID(nModel);
}

namespace {
// A line the mayor took counts as started even when its bubble's picture could not be drawn (no bubble art, or
// no screen): he is talking, and the line's time runs, so the step it belongs to must move on.
bool Started(bool bShown, bool bWasTalking) {
  return bShown || (!bWasTalking && g_Person.m_bTalking);
}
}  // namespace

bool Talk(const char* pszTopic, uint32_t nDelayMs, bool bHeld) {
  const bool bWasTalking = g_Person.m_bTalking;
  return Started(g_Person.ShowTalk(pszTopic, nDelayMs, bHeld), bWasTalking);
}

bool TalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs) {
  const bool bWasTalking = g_Person.m_bTalking;
  return Started(g_Person.ShowTalkText(pTopic, pItem, nDelayMs, false), bWasTalking);
}

bool Talking() {
  return g_Person.m_bTalking;
}

bool Quiet(uint32_t nMs) {
  return IsMayorQuiet(nMs);
}

void Cut() {
  g_Person.CutTalkShort();
}

void Fade() {
  FadeOutKind2107Sprites();
}

bool ShowFixedArrow(int32_t nDirection, int32_t x, int32_t nCx, int32_t y, int32_t nCy, int32_t nKeep,
                    uint32_t nDelayMs) {
  int32_t cx = 0, cy = 0;
  if (!GetTipArrowCentre(nDirection, &cx, &cy))
    return false;
  return ShowTipArrowAt(x + nCx * cx, y + nCy * cy, nDirection, nKeep, nDelayMs) != nullptr;
}

int32_t Bottom() {
  return g_GameViewRect.nBottom;
}

int32_t Top() {
  return g_GameViewRect.nTop;
}

namespace {

// The arrows' direction numbers, and the row along the top edge where a sideways arrow's head stays above the
// goal line.
constexpr int32_t kPointUp = 8;
constexpr int32_t kPointDown = 2;
constexpr int32_t kPointRight = 6;
constexpr int32_t kTopEdgeArrowY = 14;
// Room left between an arrow's point and what it points at.
constexpr int32_t kArrowGap = 2;

// The goal manager's index of the goal (a type, kBonusGoal or kAnyGoal); -1 when the level has none.
int32_t FindGoal(int32_t nGoal) {
  const int32_t nCount = InterfaceHost().GetGoalCount();
  for (int32_t i = 0; i < nCount && i < kMaxGoals; ++i) {
    GoalSlot goal;
    if (!InterfaceHost().GetGoalSlot(i, &goal) || goal.bConcealed)
      continue;
    if (nGoal == kAnyGoal || (nGoal == kBonusGoal && goal.bOptional) || goal.nType == nGoal)
      return i;
  }
  return -1;
}

// A shown sprite's picture, with its size: a frame not drawn yet waits in the archive without one.
const CImage* ShownImage(const CDynamic* p) {
  if (p == nullptr || p->HasWapFlags(kDynFlagDelete) || (p->m_uDrawFlags & kVisualDrawHidden) != 0)
    return nullptr;
  CImage* pImage = static_cast<const CSprite*>(p)->GetImage();
  if (pImage != nullptr && pImage->m_nWidth <= 0 && pImage->GetRezItem() != nullptr)
    pImage->Load();
  return pImage != nullptr && pImage->m_nWidth > 0 ? pImage : nullptr;
}

}  // namespace

bool ShowTopBarGoalArrow(int32_t nGoal, int32_t nKeep, uint32_t nDelayMs, bool bFromAbove) {
  const int32_t i = FindGoal(nGoal);
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  if (i < 0 || i >= kTopBarGoalSlots || pMgr == nullptr || g_TopBar.m_auGoalChecks[i] == 0)
    return false;
  const CDynamic* pCheck = pMgr->FindDynamicBySerial(g_TopBar.m_auGoalChecks[i]);
  const CImage* pImage = ShownImage(pCheck);
  if (pImage == nullptr || pCheck->m_nY == kTopBarParkedCheck)
    return false;
  const int32_t yTop = pCheck->m_nY - pImage->m_nCentreY;
  if (bFromAbove)
    return ShowTipArrow(yTop - kArrowGap, pCheck->m_nX, kPointDown, nKeep, nDelayMs) != nullptr;
  return ShowTipArrow(yTop + pImage->m_nHeight + kArrowGap, pCheck->m_nX, kPointUp, nKeep, nDelayMs) != nullptr;
}

bool ShowGoalListArrow(int32_t nGoal) {
  const int32_t i = FindGoal(nGoal);
  int32_t x = 0, y = 0;
  if (i < 0 || !GetMoneyMenuGoalPoint(nGoal == kAnyGoal ? -1 : i, &x, &y))
    return false;
  return ShowTipArrow(y, x - kArrowGap, kPointRight, kTipArrowWhileTalking, 0) != nullptr;
}

bool ShowTopBarItemArrow(int32_t nKind, int32_t nKeep, uint32_t nDelayMs) {
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  bool bFound = false;
  int32_t xLeft = 0;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
    // The gnome's icon, once shown, stands just left of the world points': the arrow points past it.
    const bool bPart = p->GetId() == nKind || (nKind == kTopBarPointsKind && p->GetId() == kTopBarGnomeKind);
    const CImage* pImage = bPart ? ShownImage(p) : nullptr;
    if (pImage == nullptr)
      continue;
    const int32_t x = p->m_nX - pImage->m_nCentreX;
    xLeft = bFound ? std::min(xLeft, x) : x;
    bFound = true;
  }
  if (!bFound)
    return false;
  return ShowTipArrow(Top() + kTopEdgeArrowY, xLeft - kArrowGap, kPointRight, nKeep, nDelayMs) != nullptr;
}

void LockTabsBut(int32_t nTab) {
  for (int32_t n = 1; n <= kTabCount; ++n)
    GetBarTab(n)->bLocked = n != nTab;
}

void UnlockTab(int32_t nTab) {
  if (BarTab* pTab = GetBarTab(nTab))
    pTab->bLocked = false;
}

void SetMapLocked(bool bLocked) {
  g_MapMgr.m_bPlotsLocked = bLocked;
}

int32_t MenuType() {
  return GetOpenBarMenuType();
}

int32_t MenuTab() {
  const BarMenuKindRow* pRow = FindBarMenuKindRow(MenuType());
  return MenuType() != 0 && pRow != nullptr ? pRow->nTab : 0;
}

int32_t HoveredControl() {
  const CBarMenuBase* pMenu = g_Bar.m_Holder.pMenu;
  return g_Bar.m_Holder.bActive && pMenu != nullptr ? pMenu->m_nHoveredId : 0;
}

void HighlightControl(int32_t nControl) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nControl))
    SetBarCtrlHighlight(pCtrl, true);
}

PlotRecord* Selected() {
  const int32_t nIndex = g_MapMgr.m_nSelectedPlot;
  if (nIndex < 0 || nIndex >= std::min(g_MapMgr.m_nPlots, kMaxPlots))
    return nullptr;
  return &g_Plots[nIndex];
}

bool IsOwnEmptyLot(const PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot->House.nOwner == 1 && pPlot->House.nModel == 0;
}

const char* OfferReminderTopic(const PlotRecord& plot) {
  const HouseData* pData = plot.House.nModel != 0 ? GetHouseData(plot.House.nModel) : nullptr;
  if (plot.House.nModel == 0 || (pData != nullptr && pData->nKind == kHouseKindLot))
    return "CellPhoneClickReminderLot";
  if (pData != nullptr && pData->nKind == kHouseKindHouse)
    return "CellPhoneClickReminder";
  return "CellPhoneClickReminderProperty";
}

bool IsOnMarket(const PlotRecord* pPlot) {
  return pPlot != nullptr && (pPlot->nState == kPlotStateForSale || pPlot->nState == kPlotStateOffer);
}

bool SelectedJobPast(int32_t nPercent) {
  const PlotRecord* pPlot = Selected();
  return pPlot != nullptr && IsPlotJobShown(pPlot) && GetJobProgressPercent(&pPlot->Job) > nPercent;
}

PlotRecord* RandomPlot(int32_t nModel, int32_t nOwner, int32_t nState) {
  PlotRecord* apFits[kMaxPlots];
  int32_t nFits = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i) {
    PlotRecord& plot = g_Plots[i];
    if ((nModel < 0 || IsModel(plot, nModel)) && plot.House.nOwner == nOwner && plot.nState == nState)
      apFits[nFits++] = &plot;
  }
  return nFits == 0 ? nullptr : apFits[RandomRange(0, nFits - 1)];
}

int32_t Grow(int32_t& nCell) {
  nCell += std::max(g_FrameDelta, 0);
  return nCell;
}

int32_t LevelStat(int32_t nWord) {
  return nWord >= 0 && nWord < kGameStatsCounters ? g_LevelStats.m_anCounters[nWord] : 0;
}

}  // namespace tips

// What the tip rules and the tutorial's lessons share: the mayor's talks, fixed arrows, tab locks, the selected
// plot's questions and the step timers.
#include "game/screens/TipSteps.h"

#include <algorithm>

#include "Src/core/KivRandom.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/management/GameFrame.h"
#include "game/management/GameSpriteUtils.h"
#include "game/management/GameStats.h"
#include "game/management/PlayGuiList.h"
#include "game/screens/TipMgr.h"
#include "game/world/HouseData.h"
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

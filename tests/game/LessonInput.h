// Input that follows the tutorial's lessons as a player does: what the lesson waits for (a button, a tab, a
// plot, the pointer resting on a button) is read from the lesson's cells, and given through the window system.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuOffer.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenuResources.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotStates.h"
#include "tests/game/PlayWindowInput.h"

namespace kivtest {

// The game's logical screen, and the frames a button keeps its place before it counts as at rest.
inline constexpr int32_t kLessonScreenWidth = 1024;
inline constexpr int32_t kLessonScreenHeight = 768;
inline constexpr int32_t kStillFrames = 2;

// A click on the middle of a listed button once it has come to rest on the screen (signs drop their buttons in
// and the bar slides its own up); false while the list has no such button or it still moves.
inline bool ClickButton(CKivGuiCtrlList& list, int32_t nId) {
  static int32_t s_nLastId = -1, s_nLastLeft = -1, s_nLastTop = -1, s_nStill = 0;
  const CKivGuiCtrl* pCtrl = list.FindCtrl(nId);
  if (pCtrl == nullptr)
    return false;
  const bool bSame = s_nLastId == nId && s_nLastLeft == pCtrl->m_nLeft && s_nLastTop == pCtrl->m_nTop;
  s_nStill = bSame ? s_nStill + 1 : 0;
  s_nLastId = nId;
  s_nLastLeft = pCtrl->m_nLeft;
  s_nLastTop = pCtrl->m_nTop;
  const bool bOnScreen = pCtrl->m_nLeft >= 0 && pCtrl->m_nTop >= 0 && pCtrl->m_nRight < kLessonScreenWidth &&
                         pCtrl->m_nBottom < kLessonScreenHeight;
  if (!bOnScreen || s_nStill < kStillFrames)
    return false;
  ClickAt((pCtrl->m_nLeft + pCtrl->m_nRight) / 2, (pCtrl->m_nTop + pCtrl->m_nBottom) / 2);
  return true;
}

// What the tutorial's lesson waits for the player to do: a button, a tab, a plot, or the pointer resting on a
// button; nothing while the mayor talks.
struct LessonStep {
  int32_t nControl = 0;
  int32_t nTab = 0;
  PlotRecord* pPlot = nullptr;
  int32_t nHover = 0;
};

inline PlotRecord* FindPlotFor(bool (*pfnFits)(const PlotRecord&)) {
  int32_t x = 0, y = 0;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    if (pfnFits(*pPlot) && !pPlot->bLocked && PlotClickPoint(pPlot, &x, &y))
      return pPlot;
  return nullptr;
}

inline LessonStep OwnEmptyLot() {
  return {0, 0, FindPlotFor([](const PlotRecord& p) { return p.House.nOwner == 1 && p.House.nModel == 0; })};
}

inline LessonStep HouseForSale() {
  return {0, 0, FindPlotFor([](const PlotRecord& p) {
            return p.House.nOwner == 0 && p.House.nModel == 1 && p.nState == kPlotStateForSale;
          })};
}

// The step of the lesson now waiting for the player; an empty step when none waits.
inline LessonStep LessonWaitsFor() {
  const int32_t* b = g_TipMgr.m_B;
  const auto money = [] { return LessonStep{0, kBarTabMoney}; };
  switch (g_TipMgr.m_nTipMode) {
    case 1:
      if (b[5] == 1)
        return money();
      if (b[5] < 2 || b[6] < 2)
        return {};
      if (b[8] == 1)
        return OwnEmptyLot();
      if (b[8] == 3)
        return {kPlotConstructHouseId};
      if (b[8] == 5)
        return {kConstructHouseFirstId};
      if (b[8] >= 9 && b[26] == 4)
        return OwnEmptyLot();
      return {};
    case 2:
      if (b[31] == 1)
        return money();
      if (b[31] < 3)
        return {};
      if (b[22] == 3)
        return HouseForSale();
      if (b[22] == 5)
        return {kHouseBuyId};
      if (b[22] < 7)
        return {};
      if (b[20] == 2)
        return {0, 0, nullptr, kHouseUpgradeId};
      if (b[20] == 4)
        return {kHouseUpgradeId};
      if (b[20] >= 8 && b[26] == 4)
        return HouseForSale();
      return {};
    case 3:
      if (b[31] == 1)
        return money();
      if (b[31] < 3)
        return {};
      switch (b[8]) {
        case 1:
        case 13:
          return OwnEmptyLot();
        case 3:
        case 15:
          return {kPlotConstructHouseId};
        case 5:
          return {0, 0, nullptr, kConstructHouseFirstId};
        case 7:
          return {0, kBarTabMaterials};
        case 9:
          return {kBuyMaterialsFirstId};
        case 17:
          return {kConstructHouseFirstId};
        default:
          break;
      }
      if (b[8] < 21)
        return {};
      if (b[26] == 1 || b[36] == 1)
        return money();
      if (b[26] < 3)
        return {};
      if (b[21] == 1)
        return {0, 0, FindPlotFor([](const PlotRecord& p) { return p.House.nOwner == 1 && p.House.nModel == 1; })};
      if (b[21] == 3)
        return {kHouseSellId};
      if (b[21] == 7) {
        if (g_PlayGuiList.FindCtrl(kOfferAcceptId) != nullptr)
          return {kOfferAcceptId};
        return {0, 0, FindPlotFor([](const PlotRecord& p) { return p.nState == kPlotStateOffer; })};
      }
      if (b[21] >= 8 && b[36] == 4)
        return OwnEmptyLot();
      return {};
    default:
      return {};
  }
}

// The lesson's last step frees the bar and the map and waits for the player's next build or buy: from there
// the player plays the level.
inline bool LessonSetsFree() {
  const int32_t nEndCell = g_TipMgr.m_nTipMode == 3 ? 36 : 26;
  return g_TipMgr.m_B[nEndCell] >= 4;
}

// One input toward what the lesson waits for; false when it waits for nothing the player can do now.
inline bool FollowLesson() {
  const LessonStep step = LessonWaitsFor();
  int32_t x = 0, y = 0;
  if (step.nControl != 0)
    return ClickButton(g_PlayGuiList, step.nControl);
  if (step.nHover != 0) {
    const CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(step.nHover);
    if (pCtrl == nullptr)
      return false;
    InjectAt(plat::InputKind::MouseMove, (pCtrl->m_nLeft + pCtrl->m_nRight) / 2,
             (pCtrl->m_nTop + pCtrl->m_nBottom) / 2);
    return true;
  }
  if (step.nTab != 0 && GetBarTabHeaderPoint(GetBarTab(step.nTab), &x, &y)) {
    ClickAt(x, y);
    return true;
  }
  if (step.pPlot != nullptr && PlotClickPoint(step.pPlot, &x, &y)) {
    ClickAt(x, y);
    return true;
  }
  return false;
}

}  // namespace kivtest

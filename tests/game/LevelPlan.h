// The scripted player's plan for a level: the next move toward the win (repair, restore, upgrade, buy, build),
// chosen from what the town shows and the goals not met yet, as clicks on a plot and the buttons of its menus.
#pragma once

#include <cstdint>
#include <vector>

#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "tests/game/PlayWindowInput.h"

namespace kivtest {

inline constexpr int32_t kGoalCount = 3;
inline constexpr int32_t kGoalBuy = 6;
inline constexpr int32_t kGoalConstruct = 8;
inline constexpr int32_t kGoalUpgrade = 15;
inline constexpr int32_t kGoalRestore = 29;
// The most workers any of the player's moves here takes.
inline constexpr int32_t kMoveWorkers = 4;

inline const CGoalBase* OpenGoal(int32_t nType) {
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
    if (pGoal != nullptr && !pGoal->m_bOptional && !pGoal->IsMet() && pGoal->GetType() == nType)
      return pGoal;
  }
  return nullptr;
}

inline bool IsIdlePlayerPlot(const PlotRecord& plot) {
  return plot.House.nOwner == 1 && plot.Job.nType == kJobNone;
}

// A move of the player: a click on a plot, then the buttons of the menus it opens, in turn.
struct Move {
  PlotRecord* pPlot = nullptr;
  std::vector<int32_t> buttons;
};

// The next move toward the win: repair a damaged house, then toward the required goals not met yet: restore a
// run-down house, upgrade the house an upgrade goal names (the most upgraded one first), buy a lot on the
// market, build a house on a lot, else buy a house on the market.
inline Move ChooseMove() {
  Move move;
  if (g_Player.GetFreeWorkers() < kMoveWorkers)
    return move;
  const CGoalBase* pUpgrade = OpenGoal(kGoalUpgrade);
  const int32_t nUpgradeModel = pUpgrade == nullptr ? -1
                                : pUpgrade->m_nData2 >= 1 && pUpgrade->m_nData2 <= 6
                                    ? g_LevelMgr.GetBedroomModel(pUpgrade->m_nData2)
                                    : pUpgrade->m_nData2;
  int32_t nBestUpgrades = -1;
  int32_t x = 0, y = 0;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    const PlotRecord& plot = *pPlot;
    if (!kivtest::PlotClickPoint(pPlot, &x, &y))
      continue;
    // A damaged house of the player's holds the win back whatever the goals.
    if (IsIdlePlayerPlot(plot) && plot.nState == kPlotStateDamaged)
      return {pPlot, {kHouseRepairId}};
    if (OpenGoal(kGoalRestore) != nullptr && IsIdlePlayerPlot(plot) && plot.House.bRundown)
      return {pPlot, {kHouseRestoreId}};
    if (pUpgrade != nullptr && IsIdlePlayerPlot(plot) && !plot.House.bRundown && plot.House.nModel == nUpgradeModel &&
        CountHouseUpgrades(&plot.House) < pUpgrade->m_nData3 && CountHouseUpgrades(&plot.House) > nBestUpgrades) {
      nBestUpgrades = CountHouseUpgrades(&plot.House);
      move = {pPlot, {kHouseUpgradeId}};
    }
  }
  if (move.pPlot != nullptr)
    return move;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    const PlotRecord& plot = *pPlot;
    if (!kivtest::PlotClickPoint(pPlot, &x, &y) || plot.House.nModel != 0 || plot.Job.nType != kJobNone)
      continue;
    if (OpenGoal(kGoalBuy) != nullptr && plot.House.nOwner == 0 && plot.nState == kPlotStateForSale &&
        plot.Prime <= 0 && plot.Zoned <= 0)
      return {pPlot, {kPlotBuyId}};
    if ((OpenGoal(kGoalConstruct) != nullptr || OpenGoal(kGoalCount) != nullptr) && plot.House.nOwner == 1 &&
        plot.Zoned <= 0)
      return {pPlot, {kPlotConstructHouseId, kConstructHouseFirstId}};
  }
  // No lot to buy or build on: a house on the market the player can pay for.
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    const PlotRecord& plot = *pPlot;
    if (OpenGoal(kGoalBuy) != nullptr && kivtest::PlotClickPoint(pPlot, &x, &y) && plot.House.nOwner == 0 &&
        GetModelKind(plot.House.nModel) == kHouseKindHouse && plot.nState == kPlotStateForSale &&
        plot.Job.nType == kJobNone && CanBuyPlot(pPlot))
      return {pPlot, {kHouseBuyId}};
  }
  return move;
}

}  // namespace kivtest

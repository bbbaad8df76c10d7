// A fixture for the player's resources and the money side of the map: the map fixture plus an empty
// player, zeroed statistics, tips off, no menu open, the level events' and goals' stand-ins cleared, and a
// playing frame of 50 ms.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/play/GoalMgr.h"
#include "game/screens/TipMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/Player.h"
#include "tests/game/world/MapTestFixture.h"

namespace kivtest {

class PlayerTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    ResetPlayerWorld();
  }
  void TearDown() override {
    ResetPlayerWorld();
    MapTest::TearDown();
  }
  static void ResetPlayerWorld() {
    g_Player.Reset();
    ClearStats(&g_GameStats);
    ClearStats(&g_LevelStats);
    ClearStats(&g_AwardStats);
    g_TipMgr = CTipMgr{};
    g_GoalMgr.Reset();
    g_EventMgr = CEventMgr{};
    ResetBar();
    g_nPlaySubState = 2;
    g_FrameDelta = 50;
  }
  // A plot of the map with a structure of the model and owner, in a state.
  static PlotRecord& PlacePlot(int32_t nIndex, int32_t nModel, int32_t nOwner, int32_t nState) {
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    plot.nPlot = nIndex;
    plot.nState = nState;
    plot.House.nPlot = nIndex;
    plot.House.nModel = nModel;
    plot.House.nOwner = nOwner;
    return plot;
  }
  // The same counter in the game, level and award statistics.
  static int32_t Stat(int32_t nWord) {
    EXPECT_EQ(g_GameStats.m_anCounters[nWord], g_LevelStats.m_anCounters[nWord]) << "word " << nWord;
    EXPECT_EQ(g_GameStats.m_anCounters[nWord], g_AwardStats.m_anCounters[nWord]) << "word " << nWord;
    return g_GameStats.m_anCounters[nWord];
  }
  static int32_t CountCalls(const std::vector<std::string>& calls, const std::string& sPrefix) {
    return static_cast<int32_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& s) { return s.rfind(sPrefix, 0) == 0; }));
  }
  // Runs the player's update for n frames.
  static void RunFrames(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      g_Player.Update();
  }
};

}  // namespace kivtest

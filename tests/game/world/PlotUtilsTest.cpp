// Plot utilities: hiring workers up to the cap and the appeal change the neighbours' jobs will bring.
#include <gtest/gtest.h>

#include "game/base/GameStats.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUtils.h"
#include "game/world/StructureRules.h"
#include "tests/game/world/MapTestFixture.h"

namespace {

using kivtest::MapTest;

// Starts every test from a reset player and three zeroed stat sets, so workers and money left by
// one test cannot leak into the next.
class PlotUtilsTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    g_Player.Reset();
    ClearStats(&g_GameStats);
    ClearStats(&g_LevelStats);
    ClearStats(&g_AwardStats);
  }
  void TearDown() override {
    g_Player.Reset();
    MapTest::TearDown();
  }
};

TEST_F(PlotUtilsTest, AddWorkersStopsAtTheCap) {
  struct Row {
    int32_t nWorkers;
    int32_t nHire;
    int32_t nAfter;
  };
  // Each row is workers before, workers hired and workers expected after. 97 + 5 stops at 99. 120
  // is already past the cap, so it stays at 120 and is not cut back. A hire of 0 or -3 changes
  // nothing.
  const Row rows[] = {{97, 5, 99}, {99, 5, 99}, {120, 5, 120}, {10, 5, 15}, {10, 0, 10}, {10, -3, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nWorkers << " + " << row.nHire);
    // The counters add up across calls, so they are cleared for each row and each row checks only
    // what its own hire recorded.
    ClearStats(&g_GameStats);
    ClearStats(&g_LevelStats);
    ClearStats(&g_AwardStats);
    g_Player.m_nWorkers = row.nWorkers;
    AddWorkers(row.nHire);
    // The earned counter records only the workers actually added: 97 + 5 records 2, and 120 + 5
    // records 0.
    const int32_t nAdded = std::max(0, row.nAfter - row.nWorkers);
    EXPECT_EQ(g_Player.m_nWorkers, row.nAfter);
    // All three stat sets must get the same count from a single hire.
    for (const CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      EXPECT_EQ(pStats->m_anCounters[kStatWorkersEarned], nAdded);
  }
}

TEST_F(PlotUtilsTest, FlipFromTheMarket) {
  HouseData& house = DefineModel(7, kHouseKindHouse);
  house.nValues[0] = 100000;
  house.Jobs[kHouseJobFlip] = {3, 20, 0};
  PlotRecord* pPlot = AddPlot(400, 300, 7, 0);
  PlotJobCost cost;
  // The cost is read once and reused, so every row sets the player's money against the same
  // figure.
  ASSERT_TRUE(GetFlipJobCost(pPlot, &cost));
  struct Row {
    const char* pszName;
    int32_t nOwner;
    int32_t nState;
    int32_t nMoneyShort;
    int32_t nWorkers;
    bool bUpgraded;
    bool bCan;
  };
  // Only states 3 and 7 count as on the market. A nonzero owner, too few workers, a money
  // shortfall or a filled first upgrade slot each refuses the flip.
  const Row rows[] = {
      {"listed", 0, 3, 0, 3, false, true},
      {"offered", 0, 7, 0, 3, false, true},
      {"not on the market", 0, 0, 0, 3, false, false},
      {"the player's own", 1, 3, 0, 3, false, false},
      {"money short", 0, 3, 1, 3, false, false},
      {"workers short", 0, 3, 0, 2, false, false},
      {"upgraded", 0, 3, 0, 3, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszName);
    pPlot->House.nOwner = row.nOwner;
    pPlot->nState = row.nState;
    pPlot->House.Upgrades[0].bFilled = row.bUpgraded;
    // Money is set to the flip cost less the row's shortfall, so the 'money short' row sits just
    // one unit below the price.
    g_Player.m_nMoney = cost.nValue - row.nMoneyShort;
    g_Player.m_nWorkers = row.nWorkers;
    EXPECT_EQ(CanFlipHouseForSale(pPlot), row.bCan);
  }
  EXPECT_FALSE(CanFlipHouseForSale(nullptr));
}

TEST_F(PlotUtilsTest, PendingAppealChange) {
  DefineModel(0, kHouseKindLot);
  DefineModel(7, kHouseKindHouse).nValues[0] = 100000;
  DefineModel(40, kHouseKindPark).nAppeal = 10;
  DefineModel(41, kHouseKindPark).nAppeal = 25;
  DefineModel(30, kHouseKindShop);
  // Both near plots are 150 pixels from the house and the far plot is 500 away, so only the two
  // near jobs can count.
  PlotRecord* pHouse = AddPlot(400, 300, 7, 1);
  PlotRecord* pBuilt = AddPlot(250, 300, 0, 1);
  PlotRecord* pRazed = AddPlot(550, 300, 41, 1);
  PlotRecord* pFar = AddPlot(900, 300, 0, 1);
  EXPECT_EQ(GetPendingAppealChange(pHouse), 0);
  pFar->Job = PlotJob{pFar->nPlot, kJobConstruct, 40, 1, 0, 0, 1000, true};
  EXPECT_EQ(GetPendingAppealChange(pHouse), 0);  // too far away to count
  pBuilt->Job = PlotJob{pBuilt->nPlot, kJobConstruct, 40, 1, 0, 0, 1000, false};
  pRazed->Job = PlotJob{pRazed->nPlot, kJobDemolish, 0, 1, 0, 0, 1000, true};
  // The construction brings model 40's appeal of 10 and the demolition takes away model 41's 25,
  // giving -15.
  EXPECT_EQ(GetPendingAppealChange(pHouse), 10 - 25);
  // Staffing takes the shop's current appeal away; other jobs change nothing.
  ASSERT_TRUE(CreateHouseRecord(&pRazed->House, 30, pRazed->nPlot, 1));
  // Rebuilding the plot's record as shop model 30 means the demolish job no longer counts; only
  // this record's appeal matters from here on.
  pRazed->House.nAppeal = -5;
  pRazed->Job.nType = kJobStaffShop;
  // Staffing takes away the shop's appeal of -5, which adds 5 to the construction's 10.
  EXPECT_EQ(GetPendingAppealChange(pHouse), 10 + 5);
  pRazed->Job.nType = kJobPaint;
  EXPECT_EQ(GetPendingAppealChange(pHouse), 10);
}

}  // namespace

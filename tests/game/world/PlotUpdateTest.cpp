// The per-plot update: timers, lapsing offers and listings, the royalty icon, the services that resolve a
// plot's trouble by themselves, and the map manager's frame with the bought bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/play/GoalMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUpdate.h"
#include "game/world/StructureRules.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/world/MapTestFixture.h"

namespace {

using kivtest::MapTest;

// Model numbers shared by the tests below; SetUp gives the house a first value of 100,000, the
// park an appeal of 20 and the royalty model the building kind.
constexpr int32_t kHouse = 7;
constexpr int32_t kPark = 40;
constexpr int32_t kRoyaltyModel = 21;

class PlotUpdateTest : public MapTest {
protected:
  // Each UpdatePlot call advances a plot's timers by g_FrameDelta, so every update here adds 50
  // ms; play sub-state 2 lets the bank timer run while sub-state 3 holds it, and the listed
  // service models are the ones whose plots or partnerships settle a plot's trouble.
  void SetUp() override {
    MapTest::SetUp();
    g_Player.Reset();
    g_FrameDelta = 50;
    g_nPlaySubState = 2;
    g_nCurrentLevel = 10;
    g_GoalMgr.Reset();
    g_EventMgr = CEventMgr{};
    ClearStats(&g_LevelStats);
    DefineModel(0, kHouseKindLot);
    DefineModel(kHouse, kHouseKindHouse).nValues[0] = 100000;
    DefineModel(kPark, kHouseKindPark).nAppeal = 20;
    DefineModel(kRoyaltyModel, kHouseKindBuilding);
    for (int32_t nService : {12, 31, 32, 200, 202, 206, 207})
      DefineModel(nService, kHouseKindService);
  }
  // The player, goals and events are globals, so they are reset here as well, keeping one test's
  // orders, goals and countdowns out of the next test.
  void TearDown() override {
    g_Player.Reset();
    g_GoalMgr.Reset();
    g_EventMgr = CEventMgr{};
    MapTest::TearDown();
  }
  // The open bar menu was asked to rebuild with the world's change.
  static bool WorldChanged() { return g_Bar.m_Holder.bReopenRequested; }
  // 1 when every event countdown, 0 before, was held for 1 s.
  static int32_t EventHolds() {
    // Only all four countdowns at exactly 1000 count as held; any other value, including a fresh
    // manager's, gives 0.
    for (const EventTimer& timer : {g_EventMgr.m_Damage, g_EventMgr.m_Sale, g_EventMgr.m_Offer, g_EventMgr.m_Power})
      if (timer.nCountdown != 1000)
        return 0;
    return 1;
  }
};

TEST_F(PlotUpdateTest, StateTransitions) {
  struct Row {
    const char* pszName;
    int32_t nModel;
    int32_t nState;
    int32_t nOwner;
    bool bSelected;
    bool bTutorial;
    int32_t nPrime;
    bool bRundown;
    uint32_t nTime;
    uint32_t nIdle;
    int32_t nService;  // a model the player owns on a plot of its own; 0 none
    int32_t nStateAfter;
    uint32_t nTimeAfter;
    uint32_t nIdleAfter;
    bool bEventsHeld;
  };
  // Each row adds one 50 ms step to nTime. An offer (state 7) at 24,960 reaches 25,010 and lapses
  // to state 3, while one at 24,950 reaches exactly 25,000 and stays. A listing (state 3) ends
  // past 40,000, or past 60,000 when prime. Its idle time of 24,950 plus 50 comes out as 15,000,
  // while 8,000 is kept. The royalty icon (state 17) appears once 30,000 is reached.
  const Row rows[] = {
      {"offer lapses", kHouse, 7, 0, false, false, 0, false, 24960, 0, 0, 3, 0, 0, false},
      {"offer at 25,000 stays", kHouse, 7, 0, false, false, 0, false, 24950, 0, 0, 7, 25000, 0, false},
      {"selected offer stays", kHouse, 7, 0, true, false, 0, false, 30000, 0, 0, 7, 30050, 0, false},
      {"tutorial offer stays", kHouse, 7, 0, false, true, 0, false, 30000, 0, 0, 7, 30050, 0, false},
      {"listing times out", kHouse, 3, 0, false, false, 0, false, 39960, 24950, 0, 0, 0, 15000, true},
      {"short idle kept", kHouse, 3, 0, false, false, 0, false, 39960, 7950, 0, 0, 0, 8000, true},
      {"listing at 40,000 stays", kHouse, 3, 0, false, false, 0, false, 39950, 0, 0, 3, 40000, 50, false},
      {"prime listing lasts", kHouse, 3, 0, false, false, 1, false, 50000, 0, 0, 3, 50050, 50, false},
      {"prime listing ends", kHouse, 3, 0, false, false, 1, false, 59960, 0, 0, 0, 0, 50, true},
      {"rundown listing ends run down", kHouse, 3, 0, false, false, 0, true, 39960, 20000, 0, 18, 0, 20050, true},
      {"player's listing stays", kHouse, 3, 1, false, false, 0, false, 100000, 0, 0, 3, 100050, 50, false},
      {"tutorial listing stays", kHouse, 3, 0, false, true, 0, false, 100000, 0, 0, 3, 100050, 50, false},
      {"selected listing stays", kHouse, 3, 0, true, false, 0, false, 100000, 0, 0, 3, 100050, 50, false},
      {"royalty check shows", kRoyaltyModel, 0, 1, false, false, 0, false, 29950, 1000, 0, 17, 0, 1050, false},
      {"royalty waits while selected", kRoyaltyModel, 0, 1, true, false, 0, false, 29950, 0, 0, 0, 30000, 50, false},
      {"royalty check goes", kRoyaltyModel, 17, 1, false, false, 0, false, 29950, 500, 0, 0, 0, 0, false},
      {"power service mends", kHouse, 27, 1, false, false, 0, false, 900, 700, 207, 0, 0, 0, false},
      {"breakdown waits", kHouse, 27, 1, false, false, 0, false, 900, 700, 0, 27, 950, 700, false},
      {"rowdy tenants calmed", kHouse, 24, 1, false, false, 0, false, 900, 700, 31, 0, 0, 0, false},
      {"smoking stopped", kHouse, 20, 1, false, false, 0, false, 900, 700, 12, 0, 0, 0, false},
      {"emergency treated", kHouse, 22, 1, false, false, 0, false, 900, 700, 32, 0, 0, 0, false},
      {"rowdy needs its own service", kHouse, 24, 1, false, false, 0, false, 900, 700, 12, 24, 950, 700, false},
      {"dirty park cleaned", kPark, 14, 1, false, false, 0, false, 900, 700, 202, 0, 0, 0, false},
  };
  // ResetMapMgr clears the map for each row, so one row's plots and service plots cannot settle
  // the trouble in the next row; town 1 is the tutorial town for the rows that mark it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszName);
    ResetMapMgr();
    g_Bar.m_Holder.bReopenRequested = false;
    g_EventMgr = CEventMgr{};
    g_nCurrentTown = row.bTutorial ? 1 : 2;
    PlotRecord* pPlot = AddPlot(100, 100, row.nModel, row.nOwner);
    ASSERT_NE(pPlot, nullptr);
    if (row.nService != 0)
      AddPlot(900, 500, row.nService, 1);
    pPlot->nState = row.nState;
    pPlot->nTimeInState = row.nTime;
    pPlot->nIdleTime = row.nIdle;
    pPlot->Prime = row.nPrime;
    pPlot->House.bRundown = row.bRundown;
    if (row.bSelected)
      g_MapMgr.m_nSelectedPlot = pPlot->nPlot;
    // In this table only a listing that ends, whether in state 0 or in the rundown state 18, holds
    // the event countdowns; lapsed offers, royalty icons and mended troubles leave them alone.
    UpdatePlot(pPlot);
    EXPECT_EQ(pPlot->nState, row.nStateAfter);
    EXPECT_EQ(pPlot->nTimeInState, row.nTimeAfter);
    EXPECT_EQ(pPlot->nIdleTime, row.nIdleAfter);
    EXPECT_EQ(EventHolds(), row.bEventsHeld ? 1 : 0);
    // Every change of state must ask the open bar menu to rebuild, and an unchanged state must
    // not.
    EXPECT_EQ(WorldChanged(), row.nStateAfter != row.nState);
  }
}

TEST_F(PlotUpdateTest, TimersHoldOffAndDamageInterval) {
  PlotRecord* pIdle = AddPlot(100, 100, kHouse, 1);
  PlotRecord* pDamaged = AddPlot(400, 100, kHouse, 1);
  pDamaged->nState = 1;
  pIdle->nMarketHoldOff = 120;
  pDamaged->nMarketHoldOff = 30;
  UpdatePlot(pIdle);
  UpdatePlot(pDamaged);
  EXPECT_EQ(pIdle->House.nAge, 50u);
  EXPECT_EQ(pIdle->nTimeInState, 50u);
  EXPECT_EQ(pIdle->nIdleTime, 50u);
  EXPECT_EQ(pDamaged->nTimeInState, 50u);
  EXPECT_EQ(pDamaged->nIdleTime, 0u);  // idle time counts only in states 0 and 3
  // The hold-off counts down by the frame step and stops at 0: 120 becomes 70, and 30 becomes 0
  // rather than wrapping.
  EXPECT_EQ(pIdle->nMarketHoldOff, 70u);
  EXPECT_EQ(pDamaged->nMarketHoldOff, 0u);
  EXPECT_EQ(pIdle->nDamageInterval, 75000);
  // A met construction goal and an unmet rent goal: every goal but the rent goals is met.
  ASSERT_TRUE(g_GoalMgr.AddGoal(8, 1, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(9, 1, 0, 0));
  g_GoalMgr.m_apGoals[0]->m_bMet = true;
  UpdatePlot(pIdle);
  // Meeting every goal but the rent goals raises the interval from 75,000 to 105,000 at the next
  // update.
  EXPECT_EQ(pIdle->nDamageInterval, 105000);

  // A record without a plot number is left alone.
  PlotRecord empty;
  UpdatePlot(&empty);
  EXPECT_EQ(empty.nTimeInState, 0u);
}

TEST_F(PlotUpdateTest, MailEndsWithTheRentCycle) {
  struct Row {
    bool bActive;
    uint32_t nElapsed;
    uint32_t nDuration;
    bool bEnds;
  };
  // The rent order is set from each row's active flag, elapsed time and duration: with a duration
  // of 15,000, an elapsed 14,500 keeps the mail (state 9) while 14,501 ends it, as do a full
  // 15,000 and an inactive order.
  const Row rows[] = {
      {false, 0, 0, true},         {true, 14600, 15000, true}, {true, 14501, 15000, true},
      {true, 14500, 15000, false}, {true, 15000, 15000, true}, {true, 3000, 15000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nElapsed << "/" << row.nDuration);
    ResetMapMgr();
    g_EventMgr = CEventMgr{};
    PlotRecord* pPlot = AddPlot(100, 100, kHouse, 1);
    pPlot->nState = 9;
    pPlot->nTimeInState = 4000;
    pPlot->nIdleTime = 3000;
    g_Player.m_Orders[kOrderRent] = {row.bActive, 0, row.nElapsed, row.nDuration};
    UpdatePlot(pPlot);
    // Ending the mail zeroes both timers and holds the events; otherwise only nTimeInState gains
    // the 50 ms step, because idle time does not count in state 9.
    EXPECT_EQ(pPlot->nState, row.bEnds ? 0 : 9);
    EXPECT_EQ(pPlot->nTimeInState, row.bEnds ? 0u : 4050u);
    EXPECT_EQ(pPlot->nIdleTime, row.bEnds ? 0u : 3000u);
    EXPECT_EQ(EventHolds(), row.bEnds ? 1 : 0);
  }
}

TEST_F(PlotUpdateTest, DamageCompoundsFromItsUnlockLevel) {
  g_LevelMgr.m_nDamageCompoundIntervalSecs = 30;
  g_FeatureMgr.m_nUnlockLevelsCompoundDamage = 10;
  for (int32_t nLevel : {9, 10}) {
    SCOPED_TRACE(nLevel);
    ResetMapMgr();
    g_nCurrentLevel = nLevel;
    PlotRecord* pPlot = AddPlot(100, 100, kHouse, 1);
    pPlot->nState = 1;
    pPlot->House.nDamageCategory = 2;
    // 29,960 plus the 50 ms step is 30,010 ms, past the 30 s compound interval, so the stage moves
    // to 1 at level 10, the unlock level, and stays at 0 at level 9.
    pPlot->nTimeInState = 29960;
    UpdatePlot(pPlot);
    EXPECT_EQ(pPlot->House.nCompoundStage, nLevel >= 10 ? 1 : 0);
  }
}

TEST_F(PlotUpdateTest, StartedDemolitionClearsTheServicesLightning) {
  PlotRecord* pSpeed = AddPlot(100, 100, 200, 1);
  PlotRecord* pPower = AddPlot(400, 100, 207, 1);
  PlotRecord* pWaiting = AddPlot(700, 100, 200, 1);
  for (PlotRecord* pPlot : {pSpeed, pPower, pWaiting}) {
    pPlot->House.bLightning200 = true;
    pPlot->House.bLightning207 = true;
    pPlot->Job.nPlot = pPlot->nPlot;
    pPlot->Job.nType = kJobDemolish;
    pPlot->Job.nDuration = 60000;
    // Only started jobs clear lightning: the model 200 plot loses bLightning200 and the 207 plot
    // loses bLightning207, each keeping the other flag, and the unstarted job changes nothing, not
    // even the bar.
    pPlot->Job.bStarted = pPlot != pWaiting;
  }
  for (PlotRecord* pPlot : {pSpeed, pPower, pWaiting}) {
    g_Bar.m_Holder.bReopenRequested = false;
    UpdatePlot(pPlot);
    EXPECT_EQ(WorldChanged(), pPlot != pWaiting);
  }
  EXPECT_FALSE(pSpeed->House.bLightning200);
  EXPECT_TRUE(pSpeed->House.bLightning207);
  EXPECT_TRUE(pPower->House.bLightning200);
  EXPECT_FALSE(pPower->House.bLightning207);
  EXPECT_TRUE(pWaiting->House.bLightning200);  // the truck has not arrived yet
}

// The neighbours see the park clean again as soon as the service has cleaned it.
TEST_F(PlotUpdateTest, CleanedParkGivesItsAppealBack) {
  PlotRecord* pHouse = AddPlot(100, 100, kHouse, 1);
  PlotRecord* pPark = AddPlot(250, 100, kPark, 1);
  pPark->nState = 14;
  // While the park is dirty (state 14), the house's appeal from it is the negative of the park's
  // 20.
  g_nAppeal = UpdatePlotAppeal();
  ASSERT_EQ(pHouse->House.nAppeal, -20);
  // Once the cleaning service exists, one update of the park returns it to state 0 and recomputes
  // the appeal in the same step, so the house gets +20 and the map total 40.
  AddPlot(900, 500, 202, 1);
  UpdatePlot(pPark);
  EXPECT_EQ(pPark->nState, 0);
  EXPECT_EQ(pHouse->House.nAppeal, 20);
  EXPECT_EQ(g_nAppeal, 20 + 20);
}

// A service plot only cleans once it has a house record and no job: while it is being built it is
// only a lot, and a running demolition also stops it, while clearing the job lets the same park
// update clean.
TEST_F(PlotUpdateTest, ServiceUnderConstructionOrDemolitionCleansNothing) {
  PlotRecord* pPark = AddPlot(100, 100, kPark, 1);
  pPark->nState = 14;
  PlotRecord* pService = AddPlot(600, 100, 0, 1);
  pService->Job = PlotJob{pService->nPlot, kJobConstruct, 202, 1, 0, 0, 10000, true};
  UpdatePlot(pPark);
  EXPECT_EQ(pPark->nState, 14);
  ASSERT_TRUE(CreateHouseRecord(&pService->House, 202, pService->nPlot, 1));
  pService->Job = PlotJob{pService->nPlot, kJobDemolish, 0, 1, 0, 0, 10000, true};
  UpdatePlot(pPark);
  EXPECT_EQ(pPark->nState, 14);
  ClearPlotJob(pService);
  UpdatePlot(pPark);
  EXPECT_EQ(pPark->nState, 0);
}

TEST_F(PlotUpdateTest, MendedBreakdownOnTheSelectedPlotReopensItsMenu) {
  kivtest::BarProbe bar;
  DefineModel(60, kHouseKindPower);
  PlotRecord* pPlant = AddPlot(100, 100, 60, 1);
  pPlant->nState = 27;
  g_MapMgr.m_nSelectedPlot = pPlant->nPlot;
  // The owned partnership 207 mends the breakdown with no service plot on the map; because the
  // plant is selected, the bar receives exactly one command pair.
  SetOwnedPartnerships({207});
  UpdatePlot(pPlant);
  EXPECT_EQ(pPlant->nState, 0);
  EXPECT_EQ(bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 35}}));
}

TEST_F(PlotUpdateTest, StaffedShopServesAgainFromItsSavedTime) {
  kivtest::BarProbe bar;
  DefineModel(30, kHouseKindShop);
  PlotRecord* pShop = AddPlot(100, 100, 30, 1);
  pShop->nState = 13;
  pShop->nIdleTime = 4000;
  pShop->House.nSavedJobTime = 12000;
  g_MapMgr.m_nSelectedPlot = pShop->nPlot;
  UpdatePlot(pShop);
  EXPECT_EQ(pShop->nState, 13);  // nobody staffs it yet
  // Without partnership 206 the shop stays in state 13; with it the serving job restarts from the
  // saved 12,000 ms, the saved time is cleared and the idle time is reset.
  SetOwnedPartnerships({206});
  UpdatePlot(pShop);
  EXPECT_EQ(pShop->nState, 0);
  EXPECT_EQ(pShop->nIdleTime, 0u);
  EXPECT_EQ(pShop->Job.nType, kJobShopServing);
  EXPECT_TRUE(pShop->Job.bStarted);
  EXPECT_EQ(pShop->Job.nElapsed, 12000u + 50u);  // and the same frame's step
  EXPECT_EQ(pShop->House.nSavedJobTime, 0u);
  EXPECT_EQ(bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 27}}));
}

TEST_F(PlotUpdateTest, BoughtBankPaysAtTheAdvisorRateEachPeriod) {
  g_FeatureMgr.m_nBankInterestRate = 5;
  g_FeatureMgr.m_nBankAdvisorInterestRate = 10;
  g_FeatureMgr.m_nBankInterestPeriodInSeconds = 20;
  AddPlot(100, 100, kHouse, 1);
  g_Player.m_nMoney = 1000000;
  g_MapMgr.m_nBankTimer = 100;
  UpdateMapMgr();
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 100u);  // no partnership: the timer waits
  SetOwnedPartnerships({204});
  // Sub-state 3 holds the timer even though the partnership is now owned.
  g_nPlaySubState = 3;
  UpdateMapMgr();
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 100u);
  g_nPlaySubState = 2;
  UpdateMapMgr();
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 50u);
  EXPECT_EQ(g_Player.m_nMoney, 1000000);
  // The timer falls from 50 to 0 and pays at the advisor rate, not the base rate of 5: 10% of
  // 1,000,000 adds 100,000, and the timer reloads with the 20 s period as 20,000 ms.
  UpdateMapMgr();
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 20000u);
  EXPECT_EQ(g_Player.m_nMoney, 1100000);
  // A payout that would pass kMaxMoney is capped at that value.
  g_Player.m_nMoney = kMaxMoney - 5;
  g_MapMgr.m_nBankTimer = 0;
  UpdateMapMgr();
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  // Without plots the map does nothing, the bank included.
  ResetMapMgr();
  g_MapMgr.m_nBankTimer = 10;
  UpdateMapMgr();
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 10u);
}

// Two map frames advance every plot by 50 ms twice, the player's plot and the unowned one alike.
TEST_F(PlotUpdateTest, MapFrameUpdatesEveryPlot) {
  PlotRecord* pFirst = AddPlot(100, 100, kHouse, 1);
  PlotRecord* pSecond = AddPlot(400, 100, kHouse, 0);
  UpdateMapMgr();
  UpdateMapMgr();
  EXPECT_EQ(pFirst->nTimeInState, 100u);
  EXPECT_EQ(pSecond->nTimeInState, 100u);
}

}  // namespace

// The player's resources and orders: caps, order terms with the services and the tutorial, the frame
// update with its deliveries and rent cycle, the money and materials operations, and the 80-byte block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Src/core/KivFileBytes.h"
#include "game/world/PlotJobs.h"
#include "game/world/Sales.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/world/PlayerTestFixture.h"

namespace {

// These are model numbers the tests define. 200 is a service that cuts worker orders, 201 is a
// service that cuts material orders, and 19 is a building that also cuts material orders.
constexpr int32_t kWorkerService = 200;
constexpr int32_t kSupplyService = 201;
constexpr int32_t kMaterialYard = 19;

using PlayerOrders = kivtest::PlayerTest;

// Each case sets the three resources, then checks that the query, the order itself and the slot's
// active flag all agree. A refused order must leave the money and the money-spent counter
// untouched.
TEST_F(PlayerOrders, RefusedAtTheCapsWhenShortOrBusy) {
  struct Case {
    const char* pszName;
    int32_t nWorkers, nMaterials, nMoney;
    bool bMaterials;
    int32_t nKind;
    bool bOk;
  };
  // The caps show in these numbers. Workers stop at 99, so 98 plus kind 1's two is refused while
  // 98 plus kind 0's one passes. Materials stop at 999,999, so kind 3's 1,000 on top of 999,000 is
  // refused while kind 2's 500 passes. Kind 0 workers cost 50,000. Worker kinds run 0 to 2 and
  // material kinds run 0 to 5.
  const Case kCases[] = {
      {"98 workers + 2", 98, 0, 1000000, false, 1, false},
      {"98 workers + 1", 98, 0, 1000000, false, 0, true},
      {"99 workers + 1", 99, 0, 1000000, false, 0, false},
      {"money one short", 0, 0, 49999, false, 0, false},
      {"money exact", 0, 0, 50000, false, 0, true},
      {"worker kind -1", 0, 0, 1000000, false, -1, false},
      {"worker kind 3", 0, 0, 1000000, false, 3, false},
      {"999,000 materials + 1,000", 0, 999000, 1000000, true, 3, false},
      {"999,000 materials + 500", 0, 999000, 1000000, true, 2, true},
      {"999,999 materials + 100", 0, 999999, 1000000, true, 0, false},
      {"material kind 6", 0, 0, 1000000, true, 6, false},
      {"materials money short", 0, 0, 9999, true, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    ResetPlayerWorld();
    g_Player.m_nWorkers = c.nWorkers;
    g_Player.m_nMaterials = c.nMaterials;
    g_Player.m_nMoney = c.nMoney;
    const int32_t nSlot = c.bMaterials ? kOrderMaterials : kOrderWorkers;
    // The query runs before the order, so it is answered against the unchanged state.
    EXPECT_EQ(c.bMaterials ? g_Player.CanOrderMaterials(c.nKind) : g_Player.CanOrderWorkers(c.nKind), c.bOk);
    EXPECT_EQ(c.bMaterials ? g_Player.OrderMaterials(c.nKind) : g_Player.OrderWorkers(c.nKind), c.bOk);
    EXPECT_EQ(g_Player.m_Orders[nSlot].bActive, c.bOk);
    if (!c.bOk) {
      EXPECT_EQ(g_Player.m_nMoney, c.nMoney);
      EXPECT_EQ(Stat(kStatMoneySpent), 0);
    }
  }
}

// Kind 2 workers bring 3 over 10 s for 120,000, and kind 5 materials bring 5,000 over 9 s for
// 250,000. So 370,000 leaves the 500,000, and the counter records the same sum.
TEST_F(PlayerOrders, StartsWithItsTermsAndPaysOnce) {
  g_Player.m_nMoney = 500000;
  ASSERT_TRUE(g_Player.OrderWorkers(2));
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nAmount, 3);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nDuration, 10000u);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nElapsed, 0u);
  // A running order holds its slot.
  EXPECT_FALSE(g_Player.OrderWorkers(0));
  ASSERT_TRUE(g_Player.OrderMaterials(5));
  EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nAmount, 5000);
  EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nDuration, 9000u);
  // The material slot is now busy as well, so even the cheapest kind is refused.
  EXPECT_FALSE(g_Player.CanOrderMaterials(0));
  EXPECT_EQ(g_Player.m_nMoney, 500000 - 120000 - 250000);
  EXPECT_EQ(Stat(kStatMoneySpent), 370000);
}

// With no service, kind 1 workers cost 90,000 over 7 s. A worker service halves the price to
// 45,000 and the time to 7 x 50 / 100 = 3 whole seconds, which is 3,000 ms.
TEST_F(PlayerOrders, ServicesHalveTheOrderOnlyWhileIdle) {
  DefineModel(kWorkerService, kHouseKindService);
  DefineModel(kSupplyService, kHouseKindService);
  DefineModel(kMaterialYard, kHouseKindBuilding);
  struct Case {
    const char* pszName;
    int32_t nModel;
    int32_t nJob;  // on the service's plot
    bool bMaterials;
    int32_t nKind, nPrice;
    uint32_t nDuration;
  };
  // A service whose plot has a construct or demolish job gives no cut, but one with a repair job
  // still does. Each service cuts only its own kind of order, and the yard brings kind 1 materials
  // down to 11,250 over 2 s.
  const Case kCases[] = {
      {"no service, workers", 0, kJobNone, false, 1, 90000, 7000},
      {"speeding service, workers (7 x 50 / 100 = 3)", kWorkerService, kJobNone, false, 1, 45000, 3000},
      {"speeding service being built", kWorkerService, kJobConstruct, false, 1, 90000, 7000},
      {"speeding service being demolished", kWorkerService, kJobDemolish, false, 1, 90000, 7000},
      {"speeding service repairing still counts", kWorkerService, kJobRepair, false, 0, 25000, 2000},
      {"speeding service does not touch materials", kWorkerService, kJobNone, true, 3, 75000, 7000},
      {"supply service, materials", kSupplyService, kJobNone, true, 3, 37500, 3000},
      {"material yard, materials", kMaterialYard, kJobNone, true, 1, 11250, 2000},
      {"supply service does not touch workers", kSupplyService, kJobNone, false, 2, 120000, 10000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    // The map and the player are both reset for each case, so a plot placed by one case cannot cut
    // the next case's order.
    ResetMapMgr();
    ResetPlayerWorld();
    if (c.nModel != 0) {
      PlotRecord& plot = PlacePlot(0, c.nModel, 1, 0);
      if (c.nJob != kJobNone) {
        plot.Job.nPlot = 0;
        plot.Job.nType = c.nJob;
      }
    }
    g_Player.m_nMoney = 1000000;
    ASSERT_TRUE(c.bMaterials ? g_Player.OrderMaterials(c.nKind) : g_Player.OrderWorkers(c.nKind));
    EXPECT_EQ(g_Player.m_nMoney, 1000000 - c.nPrice);
    EXPECT_EQ(g_Player.m_Orders[c.bMaterials ? kOrderMaterials : kOrderWorkers].nDuration, c.nDuration);
  }
}

// Owning the partnership with model 200 cuts kind 0 workers with no plot on the map: 50,000
// becomes 25,000 and 5 s becomes 2 s.
TEST_F(PlayerOrders, BoughtPartnershipHalvesWorkerOrders) {
  DefineModel(kWorkerService, kHouseKindService);
  SetOwnedPartnerships({kWorkerService});
  g_Player.m_nMoney = 100000;
  ASSERT_TRUE(g_Player.OrderWorkers(0));
  EXPECT_EQ(g_Player.m_nMoney, 75000);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nDuration, 2000u);
}

// In town 1, material orders take a fixed time whatever their kind: 7 s with tips on and 4 s with
// tips off, for both kind 0 and kind 5.
TEST_F(PlayerOrders, TutorialMaterialOrdersTakeFixedTimes) {
  g_nCurrentTown = 1;
  for (const bool bTips : {true, false}) {
    for (const int32_t nKind : {0, 5}) {
      SCOPED_TRACE(std::string(bTips ? "tips on, kind " : "tips off, kind ") + std::to_string(nKind));
      ResetPlayerWorld();
      g_TipMgr.m_bTutorial = bTips;
      g_Player.m_nMoney = 1000000;
      ASSERT_TRUE(g_Player.OrderMaterials(nKind));
      EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nDuration, bTips ? 7000u : 4000u);
    }
  }
  // Worker orders keep their own times there.
  ASSERT_TRUE(g_Player.OrderWorkers(0));
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nDuration, 5000u);
}

using PlayerUpdate = kivtest::PlayerTest;

// Kind 0 brings one worker after 5,000 ms. At 50 ms a frame, 99 frames reach 4,950 ms, which is 99
// percent, and the hundredth frame delivers.
TEST_F(PlayerUpdate, DeliversOnTheFrameTheTimeRunsOut) {
  g_Player.m_nMoney = 100000;
  g_Player.m_nWorkers = 4;
  ASSERT_TRUE(g_Player.OrderWorkers(0));
  RunFrames(99);
  EXPECT_EQ(g_Player.m_nWorkers, 4);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nElapsed, 4950u);
  EXPECT_FLOAT_EQ(ComputePercent(&g_Player.m_Orders[kOrderWorkers]), 99.0f);
  // The reopen flag and the sound log are cleared here, so only the delivering frame's effects are
  // counted.
  g_Bar.m_Holder.bReopenRequested = false;
  g_SoundCueCalls.clear();
  RunFrames(1);
  EXPECT_EQ(g_Player.m_nWorkers, 5);
  EXPECT_EQ(Stat(kStatWorkersEarned), 1);
  EXPECT_FALSE(g_Player.m_Orders[kOrderWorkers].bActive);
  // A finished order's slot is emptied, not just switched off.
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nAmount, 0);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nDuration, 0u);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayNamedSound GAME_BAR_RESGETDONE"), 1);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  // A frame without a finished order asks for nothing.
  g_Bar.m_Holder.bReopenRequested = false;
  RunFrames(1);
  EXPECT_FALSE(g_Bar.m_Holder.bReopenRequested);
}

// Whether the tab splashes is the bar's to show (the bar's tests); here every delivery sounds.
TEST_F(PlayerUpdate, EveryDeliverySoundsWhicheverMenuIsOpen) {
  struct Case {
    int32_t nSlot, nMenuType;
    bool bSplash;
  };
  // Each case leaves an order of 2 with one frame to run, in one slot, under a different open
  // menu. The delivery sound is expected exactly once every time.
  const Case kCases[] = {
      {kOrderWorkers, 2, false},   {kOrderWorkers, 6, false},  {kOrderWorkers, 3, true},   {kOrderMaterials, 3, false},
      {kOrderMaterials, 7, false}, {kOrderMaterials, 2, true}, {kOrderTechs, 33, false},   {kOrderTechs, 34, false},
      {kOrderTechs, 0, true},      {kOrderWorkers, 0, true},   {kOrderMaterials, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("slot " + std::to_string(c.nSlot) + ", menu " + std::to_string(c.nMenuType));
    ResetPlayerWorld();
    kivtest::BarProbe bar;
    RequestBarMenu(c.nMenuType, false);
    // The fields go active, amount, elapsed, duration, so a single 50 ms frame finishes this
    // order.
    g_Player.m_Orders[c.nSlot] = TimedOrder{true, 2, 0, 50};
    g_SoundCueCalls.clear();
    RunFrames(1);
    EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayNamedSound GAME_BAR_RESGETDONE"), 1);
  }
  // Each case resets the player, so only the last case's material delivery remains: its 2.
  EXPECT_EQ(g_Player.m_nMaterials, 2);
}

// Deliveries clip to the caps and count only what lands. Workers at 98 plus 3 stop at 99 and earn
// 1. Materials at 999,900 plus 500 stop at 999,999 and earn 99. Techs already at 99 earn 0. Every
// order still ends.
TEST_F(PlayerUpdate, DeliveriesStopAtTheCaps) {
  g_Player.m_nWorkers = 98;
  g_Player.m_nMaterials = 999900;
  g_Player.m_nTechs = 99;
  g_Player.m_Orders[kOrderWorkers] = TimedOrder{true, 3, 0, 50};
  g_Player.m_Orders[kOrderMaterials] = TimedOrder{true, 500, 0, 50};
  g_Player.m_Orders[kOrderTechs] = TimedOrder{true, 5, 0, 50};
  RunFrames(1);
  EXPECT_EQ(g_Player.m_nWorkers, 99);
  EXPECT_EQ(g_Player.m_nMaterials, 999999);
  EXPECT_EQ(g_Player.m_nTechs, 99);
  EXPECT_EQ(Stat(kStatWorkersEarned), 1);
  EXPECT_EQ(Stat(kStatMaterialsEarned), 99);
  EXPECT_EQ(Stat(kStatTechsEarned), 0);
  for (const int32_t nSlot : {kOrderWorkers, kOrderMaterials, kOrderTechs})
    EXPECT_FALSE(g_Player.m_Orders[nSlot].bActive);
}

// In sub-states 0, 1, 3 and 5 the update neither arms the rent cycle nor advances any order.
TEST_F(PlayerUpdate, NothingRunsOutsideThePlayingSubState) {
  g_Player.m_Orders[kOrderMaterials] = TimedOrder{true, 100, 0, 100};
  for (const int32_t nSubState : {0, 1, 3, 5}) {
    g_nPlaySubState = nSubState;
    RunFrames(10);
  }
  EXPECT_FALSE(g_Player.m_Orders[kOrderRent].bActive);
  EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nElapsed, 0u);
  EXPECT_EQ(g_Player.m_nMaterials, 0);
  g_nPlaySubState = 2;
  // In sub-state 2, one frame both arms the rent and adds its 50 ms to the rent and the material
  // order. So the arming comes before the frame's time is added.
  RunFrames(1);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kRentCycleMs);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nElapsed, 50u);
  EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nElapsed, 50u);
}

TEST_F(PlayerUpdate, CheatModeSpaceRunsEightFramesAtOnce) {
  // The key stays held for the test's scope.
  kivtest::HeldSpaceKey space;
  ASSERT_TRUE(space.IsHeld());
  struct Case {
    bool bCheat;
    uint32_t nElapsed;
  };
  // With cheat mode on, the held space advances orders by 8 x 50 = 400 ms in one update; without
  // it they advance by the usual 50. The 5,000 ms duration keeps either case from delivering.
  for (const Case& c : {Case{false, 50}, Case{true, 400}}) {
    ResetPlayerWorld();
    g_bCheatMode = c.bCheat;
    g_Player.m_Orders[kOrderWorkers] = TimedOrder{true, 1, 0, 5000};
    RunFrames(1);
    EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nElapsed, c.nElapsed) << "cheat " << c.bCheat;
  }
}

// A player-owned house with a rent of 2,000 pays once per cycle. After 299 frames, at 14,950 ms,
// nothing is paid; the 300th frame reaches 15,000 and pays. The cycle restarts at 0 elapsed, so
// the next 300 frames pay again, for 4,000 in all.
TEST_F(PlayerUpdate, RentCycleCollectsAndRearms) {
  DefineModel(7, kHouseKindHouse).nRents[0] = 2000;
  PlacePlot(0, 7, 1, 0);
  RunFrames(299);
  EXPECT_EQ(g_Player.m_nMoney, 0);
  RunFrames(1);
  EXPECT_EQ(g_Player.m_nMoney, 2000);
  EXPECT_EQ(Stat(kStatRentCollections), 1);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nElapsed, 0u);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kRentCycleMs);
  RunFrames(300);
  EXPECT_EQ(g_Player.m_nMoney, 4000);
}

TEST_F(PlayerUpdate, TutorialRentCycle) {
  g_nCurrentTown = 1;
  // Without tips the cycle runs as anywhere else.
  RunFrames(1);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kRentCycleMs);
  // With tips the tips arm it: the update leaves it alone, and its first cycle is 5 s; the rents after it come
  // every 15 s while the lesson goes on.
  ResetPlayerWorld();
  g_TipMgr.m_bTutorial = true;
  // Five frames in, the update still has not armed the rent, whereas outside the tutorial a single
  // frame does.
  RunFrames(5);
  EXPECT_FALSE(g_Player.m_Orders[kOrderRent].bActive);
  // StartRentTimer arms the first cycle at the tutorial length. 100 frames of 50 ms cover its 5 s
  // and collect once.
  ASSERT_TRUE(g_Player.StartRentTimer());
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kTutorialRentCycleMs);
  RunFrames(100);
  EXPECT_EQ(Stat(kStatRentCollections), 1);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive);
  // After the first collection the cycle rearms at the normal length, so kRentCycleMs / 50 more
  // frames bring the second collection.
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kRentCycleMs);
  RunFrames(static_cast<int32_t>(kRentCycleMs) / g_FrameDelta);
  EXPECT_EQ(Stat(kStatRentCollections), 2);
}

using PlayerResources = kivtest::PlayerTest;

TEST_F(PlayerResources, AddingAnswersWhatMovedAndCountsOnlyThat) {
  struct Case {
    const char* pszName;
    int32_t nHave, nAdd, nAdded;
  };
  // With room, all 500 land. At 999,900, only 99 land, up to the 999,999 cap. At or above the cap,
  // or with a negative amount, nothing moves. The return value, the stock and the earned counter
  // agree in every case.
  const Case kMaterials[] = {
      {"room", 1000, 500, 500},          {"to the cap", 999900, 500, 99}, {"at the cap", 999999, 500, 0},
      {"above the cap", 1000005, 10, 0}, {"negative", 1000, -10, 0},
  };
  for (const Case& c : kMaterials) {
    SCOPED_TRACE(c.pszName);
    ResetPlayerWorld();
    g_Player.m_nMaterials = c.nHave;
    EXPECT_EQ(AddMaterials(c.nAdd), c.nAdded);
    EXPECT_EQ(g_Player.m_nMaterials, c.nHave + c.nAdded);
    EXPECT_EQ(Stat(kStatMaterialsEarned), c.nAdded);
  }
  // Techs follow the same rule against a cap of 99: 97 plus 5 lands only 2.
  const Case kTechs[] = {{"room", 10, 5, 5}, {"to the cap", 97, 5, 2}, {"at the cap", 99, 1, 0}};
  for (const Case& c : kTechs) {
    SCOPED_TRACE(c.pszName);
    ResetPlayerWorld();
    g_Player.m_nTechs = c.nHave;
    EXPECT_EQ(g_Player.AddTechs(c.nAdd), c.nAdded);
    EXPECT_EQ(Stat(kStatTechsEarned), c.nAdded);
  }
}

TEST_F(PlayerResources, MoneyIsCappedAndTheWorldEarningsCountOnlyInTrackOne) {
  g_Player.m_nMoney = kMaxMoney - 9;
  // Only 9 of the 100 fit under the cap, and only those 9 count as earned and as world earnings. A
  // second add at the cap changes nothing.
  AddMoney(100, true);
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  EXPECT_EQ(Stat(kStatMoneyEarned), 9);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 9);
  AddMoney(100, true);
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  EXPECT_EQ(Stat(kStatMoneyEarned), 9);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 9);

  g_Player.m_nMoney = 0;
  // With false, the money moves but the world earnings do not. With g_Track at 2, they stay put
  // even with true.
  AddMoney(500, false);
  EXPECT_EQ(g_Player.m_nMoney, 500);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 9);
  g_Track = 2;
  AddMoney(500, true);
  EXPECT_EQ(g_Player.m_nMoney, 1000);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 9);
  g_Track = 1;
  // World earnings clamp at their own cap: from 3 below it, the add of 500 lands only 3.
  g_CurrentUser.WorldEarnings = kMaxWorldEarnings - 3;
  AddMoney(500, true);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, kMaxWorldEarnings);

  // The money now stands at 1,500 after three adds of 500. Spending one more than that is refused,
  // spending all of it leaves 0, and a negative amount is refused.
  EXPECT_FALSE(SpendMoney(g_Player.m_nMoney + 1));
  EXPECT_TRUE(SpendMoney(1500));
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(Stat(kStatMoneySpent), 1500);
  EXPECT_FALSE(SpendMoney(-5));
}

// SpendMaterials refuses more than is held and keeps the stock. Workers and techs are instead
// spent down to 0.
TEST_F(PlayerResources, SpendingNeverGoesBelowZero) {
  g_Player.m_nMaterials = 100;
  EXPECT_FALSE(SpendMaterials(101));
  EXPECT_EQ(g_Player.m_nMaterials, 100);
  EXPECT_TRUE(SpendMaterials(100));
  EXPECT_EQ(g_Player.m_nMaterials, 0);
  g_Player.m_nWorkers = 3;
  g_Player.m_nTechs = 2;
  SpendWorkers(5);
  SpendTechs(5);
  EXPECT_EQ(g_Player.m_nWorkers, 0);
  EXPECT_EQ(g_Player.m_nTechs, 0);
}

// Only the job on plot 0, owned by 1, counts: 5 workers minus its 2 leaves 3, and the other
// owner's 3 are ignored. After spending 4, the single worker left is below the 2 who are busy, and
// the answer stays at 0.
TEST_F(PlayerResources, FreeWorkersCountOnlyThePlayersJobsAndNeverGoNegative) {
  DefineModel(7, kHouseKindHouse);
  PlotRecord& mine = PlacePlot(0, 7, 1, 2);
  mine.Job.nPlot = 0;
  mine.Job.nType = kJobRepair;
  mine.Job.nWorkers = 2;
  PlotRecord& theirs = PlacePlot(1, 7, 0, 2);
  theirs.Job.nPlot = 1;
  theirs.Job.nType = kJobRepair;
  theirs.Job.nWorkers = 3;
  g_Player.m_nWorkers = 5;
  EXPECT_EQ(g_Player.GetFreeWorkers(), 3);
  SpendWorkers(4);
  EXPECT_EQ(g_Player.GetFreeWorkers(), 0);
}

TEST_F(PlayerResources, Percent) {
  struct Case {
    uint32_t nElapsed, nDuration;
    float fPercent;
  };
  // A zero duration counts as complete, and elapsed time past the duration clamps to 100.
  for (const Case& c : {Case{0, 0, 100.0f}, Case{0, 4000, 0.0f}, Case{1000, 4000, 25.0f}, Case{4000, 4000, 100.0f},
                        Case{5000, 4000, 100.0f}, Case{1, 3, 100.0f / 3}}) {
    TimedOrder order{true, 0, c.nElapsed, c.nDuration};
    EXPECT_FLOAT_EQ(ComputePercent(&order), c.fPercent) << c.nElapsed << "/" << c.nDuration;
  }
}

using PlayerBlock = kivtest::PlayerTest;

// The money, workers, materials and techs are 4-byte words at offsets 0 to 12. Each order slot
// then takes 16 bytes from offset 16, so slot 2 starts at 48 and holds active, amount, duration,
// elapsed.
TEST_F(PlayerBlock, RoundTripWithDurationBeforeElapsed) {
  g_Player.m_nMoney = 123456;
  g_Player.m_nWorkers = 7;
  g_Player.m_nMaterials = 890;
  g_Player.m_nTechs = 3;
  g_Player.m_Orders[kOrderRent] = TimedOrder{true, 0, 1234, 15000};
  g_Player.m_Orders[kOrderMaterials] = TimedOrder{true, 250, 2100, 5000};
  uint8_t block[kPlayerBlockSize + 4] = {};
  // The buffer is 4 bytes longer than the block, so this shows that Save returns the end of what
  // it wrote, not the end of the buffer.
  ASSERT_EQ(g_Player.Save(block, block + sizeof(block)), block + kPlayerBlockSize);
  EXPECT_EQ(Kiv_GetU32(block), 123456u);
  // The material order's slot: active, amount, duration, elapsed.
  EXPECT_EQ(Kiv_GetU32(block + 16 + 2 * 16), 1u);
  EXPECT_EQ(Kiv_GetU32(block + 16 + 2 * 16 + 4), 250u);
  EXPECT_EQ(Kiv_GetU32(block + 16 + 2 * 16 + 8), 5000u);
  EXPECT_EQ(Kiv_GetU32(block + 16 + 2 * 16 + 12), 2100u);
  const CPlayer saved = g_Player;
  g_Player.Reset();
  ASSERT_EQ(g_Player.Load(block, block + kPlayerBlockSize), block + kPlayerBlockSize);
  // Field by field: a copy's padding bytes are not the original's.
  EXPECT_EQ(g_Player.m_nMoney, saved.m_nMoney);
  EXPECT_EQ(g_Player.m_nWorkers, saved.m_nWorkers);
  EXPECT_EQ(g_Player.m_nMaterials, saved.m_nMaterials);
  EXPECT_EQ(g_Player.m_nTechs, saved.m_nTechs);
  for (int32_t i = 0; i < kPlayerOrderSlots; ++i) {
    EXPECT_EQ(g_Player.m_Orders[i].bActive, saved.m_Orders[i].bActive) << i;
    EXPECT_EQ(g_Player.m_Orders[i].nAmount, saved.m_Orders[i].nAmount) << i;
    EXPECT_EQ(g_Player.m_Orders[i].nElapsed, saved.m_Orders[i].nElapsed) << i;
    EXPECT_EQ(g_Player.m_Orders[i].nDuration, saved.m_Orders[i].nDuration) << i;
  }
}

TEST_F(PlayerBlock, ShortBlocksAreRefusedAndValuesHeldToTheirRanges) {
  uint8_t block[kPlayerBlockSize] = {};
  g_Player.m_nMoney = 42;
  // A block one byte short, or one with no start, is refused by Load and Save alike and leaves the
  // player as it was.
  EXPECT_EQ(g_Player.Load(block, block + kPlayerBlockSize - 1), nullptr);
  EXPECT_EQ(g_Player.Load(nullptr, block + kPlayerBlockSize), nullptr);
  EXPECT_EQ(g_Player.Save(block, block + kPlayerBlockSize - 1), nullptr);
  EXPECT_EQ(g_Player.m_nMoney, 42);

  // The loaded words are held to their ranges. Money clamps to kMaxMoney, negative workers go to
  // 0, materials clamp to kMaxMaterials and techs to kMaxTechs. In the slots, the rent amount
  // becomes 0, the worker amount of 1,000 becomes kMaxWorkers, and the material amount of -1,000
  // becomes 0.
  Kiv_PutI32(block, 200000000);
  Kiv_PutI32(block + 4, -5);
  Kiv_PutI32(block + 8, 5000000);
  Kiv_PutI32(block + 12, 100);
  Kiv_PutI32(block + 16, 7);   // any non-zero is active
  Kiv_PutI32(block + 20, 99);  // the rent cycle delivers nothing
  Kiv_PutI32(block + 32, 1);
  Kiv_PutI32(block + 36, 1000);  // more workers than the cap
  Kiv_PutI32(block + 52, -1000);
  ASSERT_NE(g_Player.Load(block, block + kPlayerBlockSize), nullptr);
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  EXPECT_EQ(g_Player.m_nWorkers, 0);
  EXPECT_EQ(g_Player.m_nMaterials, kMaxMaterials);
  EXPECT_EQ(g_Player.m_nTechs, kMaxTechs);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nAmount, 0);
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nAmount, kMaxWorkers);
  EXPECT_EQ(g_Player.m_Orders[kOrderMaterials].nAmount, 0);
}

TEST_F(PlayerBlock, ALoadedOrderRunsOnFromItsElapsedTime) {
  // Saved and loaded with 4,950 of 5,000 ms elapsed, the order finishes in one 50 ms frame and
  // delivers its 2 workers.
  g_Player.m_Orders[kOrderWorkers] = TimedOrder{true, 2, 4950, 5000};
  uint8_t block[kPlayerBlockSize] = {};
  ASSERT_NE(g_Player.Save(block, block + kPlayerBlockSize), nullptr);
  g_Player.Reset();
  ASSERT_NE(g_Player.Load(block, block + kPlayerBlockSize), nullptr);
  RunFrames(1);
  EXPECT_EQ(g_Player.m_nWorkers, 2);
  // An elapsed time at the top of its range finishes without wrapping around.
  g_Player.m_Orders[kOrderMaterials] = TimedOrder{true, 10, 0xFFFFFFF0u, 0xFFFFFFFFu};
  RunFrames(1);
  EXPECT_EQ(g_Player.m_nMaterials, 10);
}

}  // namespace

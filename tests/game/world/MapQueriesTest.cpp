// The map queries: counts, ownership of services, the pickers with their ties, neighbours and appeal.
#include <gtest/gtest.h>

#include "game/base/GameStats.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/world/MapTestFixture.h"

namespace {

using kivtest::MapTest;

// Model numbers defined in SetUp; kBigHouse is the higher of the two house models, which settles
// the damage picker's tie between p1 and p2.
constexpr int32_t kHouse = 7;
constexpr int32_t kBigHouse = 8;
constexpr int32_t kShop = 30;
constexpr int32_t kPark = 40;
constexpr int32_t kPlant = 60;

// Each test starts from a reset player, cleared level stats, this model table and an empty radius
// manager, so every count and picker sees only the plots the test adds.
class MapQueriesTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    g_Player.Reset();
    ClearStats(&g_LevelStats);
    // Model 0 is the lot kind. 202 is the service that ServiceOwnership builds. The park's appeal
    // of 20 and the plant's power of 40 are the per-plot numbers that the appeal and power
    // expectations add up.
    DefineModel(0, kHouseKindLot);
    DefineModel(kHouse, kHouseKindHouse).nValues[0] = 100000;
    DefineModel(kBigHouse, kHouseKindHouse).nValues[0] = 150000;
    DefineModel(kShop, kHouseKindShop);
    DefineModel(kPark, kHouseKindPark).nAppeal = 20;
    DefineModel(kPlant, kHouseKindPower).nPower = 40;
    DefineModel(202, kHouseKindService);
    g_RadiusMgr = CRadiusMgr{};
  }
  void TearDown() override {
    g_Player.Reset();
    g_RadiusMgr = CRadiusMgr{};
    MapTest::TearDown();
  }
  static PlotRecord* AddPlot(int32_t x, int32_t y, int32_t nModel, int32_t nOwner, int32_t nState = 0) {
    // The plots file keeps anchors above 0: every test map stands 100 pixels in.
    PlotRecord* pPlot = MapTest::AddPlot(x + 100, y + 100, nModel, nOwner);
    // The base fixture can return null, so the state is set only on a placed plot; Counts passes 3
    // for its listed plots.
    if (pPlot != nullptr)
      pPlot->nState = nState;
    return pPlot;
  }
  static void SetPlotOrder(std::initializer_list<int32_t> order) {
    // Filling with -1 first leaves every slot past the list empty. A plot index missing from the
    // list, such as p3 in the damage test, is never picked.
    std::fill(std::begin(g_MapMgr.m_PlotOrder), std::end(g_MapMgr.m_PlotOrder), -1);
    std::copy(order.begin(), order.end(), g_MapMgr.m_PlotOrder);
  }
  static void GiveJob(PlotRecord* pPlot, int32_t nType, int32_t nWorkers, int32_t nData = 0, bool bStarted = true) {
    // Replaces any job the plot had. nData carries the model that a construction builds. With
    // bStarted false, CountPlotsWithActiveJob leaves the job out but CountBusyWorkers still counts
    // it.
    pPlot->Job = PlotJob{pPlot->nPlot, nType, nData, nWorkers, 0, 0, 10000, bStarted};
  }
};

TEST_F(MapQueriesTest, Counts) {
  PlotRecord* pLot = AddPlot(0, 0, 0, 1);
  PlotRecord* pHouse = AddPlot(300, 0, kHouse, 1);
  PlotRecord* pListed = AddPlot(600, 0, kHouse, 0, 3);
  PlotRecord* pBig = AddPlot(900, 0, kBigHouse, 1, 3);
  PlotRecord* pShop = AddPlot(0, 300, kShop, 1);
  PlotRecord* pUnknown = AddPlot(300, 300, 0, 0);
  pUnknown->House.nModel = 99;  // no house data: no kind
  pHouse->House.nAppeal = -3;
  pListed->House.nAppeal = 10;
  pBig->House.nAppeal = 4;
  pBig->Prime = 1;
  pHouse->House.bLandscaped = true;
  pHouse->House.nPaintColour = 2;
  pBig->House.nPaintColour = 3;
  pShop->House.bFancyShop = true;
  pBig->House.bAppraised = true;
  pHouse->House.Upgrades[0].bFilled = true;
  pHouse->House.Upgrades[1].bFilled = true;
  pBig->House.Upgrades[1].bFilled = true;  // not counted from the first slot
  GiveJob(pHouse, kJobPaint, 2);
  GiveJob(pShop, kJobShopServing, 0);
  GiveJob(pLot, kJobConstruct, 3, kHouse, false);
  GiveJob(pListed, kJobRepair, 4);  // nobody's workers

  EXPECT_EQ(CountEmptyLots(), 2);
  // The third argument is the owner: in state 3, pBig belongs to player 1 and pListed to owner 0.
  EXPECT_EQ(CountPlotsOfKindInState(kHouseKindHouse, 3, 1), 1);
  EXPECT_EQ(CountPlotsOfKindInState(kHouseKindHouse, 3, 0), 1);
  // pUnknown has no kind, yet it is not counted even when asking for none.
  EXPECT_EQ(CountPlotsOfKindInState(kHouseKindNone, 0, 0), 0);
  EXPECT_EQ(CountHousesWithNegativeAppeal(), 1);
  // Model 0 matches any model and the bound is inclusive, so pListed at 10 and pBig at 4 count but
  // pHouse at -3 does not. The "below" count is strict, leaving only pHouse.
  EXPECT_EQ(CountHousesWithAppeal(0, 4), 2);
  EXPECT_EQ(CountHousesWithAppeal(kBigHouse, 4), 1);
  EXPECT_EQ(CountHousesBelowAppeal(4), 1);
  EXPECT_EQ(CountUpgradedHouses(kHouse, 2), 1);
  // With slot 0 empty, pBig's filled slot 1 does not reach one upgrade.
  EXPECT_EQ(CountUpgradedHouses(kBigHouse, 1), 0);
  EXPECT_EQ(CountFourStarHouses(), 0);
  // Workers count by the plot's owner and include unstarted jobs. Player 1 has 2 painting, 0
  // serving and 3 on the unstarted construction (5); owner 0 has the 4 repairing pListed.
  EXPECT_EQ(CountBusyWorkers(1), 5);
  EXPECT_EQ(CountBusyWorkers(0), 4);
  EXPECT_EQ(CountPlotsWithJob(kJobPaint), 1);
  EXPECT_EQ(CountPlotsWithAnyJob(), 4);
  EXPECT_EQ(CountPlotsWithActiveJob(), 3);
  EXPECT_EQ(CountOwnedPlotsOfKind(kHouseKindHouse), 2);
  EXPECT_EQ(CountPremierHouses(kBigHouse), 1);
  EXPECT_EQ(CountUnownedHouses(), 1);
  EXPECT_EQ(CountPlotsForSale(kHouse), 1);
  EXPECT_EQ(CountPlotsInState(3), 2);
  EXPECT_EQ(CountPlotsOfKind(kHouseKindHouse), 3);
  EXPECT_EQ(CountPlotsOfModel(kHouse), 2);
  EXPECT_EQ(CountLandscapedHouses(0), 1);
  // Colour 0 matches any paint, counting pHouse with 2 and pBig with 3. Asking for 3 leaves only
  // pBig, which is not a kHouse.
  EXPECT_EQ(CountPaintedHouses(0, 0), 2);
  EXPECT_EQ(CountPaintedHouses(0, 3), 1);
  EXPECT_EQ(CountPaintedHouses(kHouse, 3), 0);
  EXPECT_EQ(CountFancyShops(0), 1);
  EXPECT_EQ(CountAppraisedHouses(kBigHouse), 1);
  EXPECT_EQ(FindPlotWithPaintJob(), pHouse);
  EXPECT_EQ(g_Player.GetFreeWorkers(), 0);

  for (auto& slot : pHouse->House.Upgrades)
    slot.bFilled = true;
  EXPECT_EQ(CountFourStarHouses(), 1);
}

TEST_F(MapQueriesTest, ServiceOwnership) {
  // A model the table lacks is never owned, whatever the store says.
  SetOwnedPartnerships({203});
  EXPECT_FALSE(IsModelOwned(203));
  DefineModel(203, kHouseKindService);
  // Once 203 is defined, the store's flag makes it owned, and idle as well, since no plot holds
  // it.
  EXPECT_TRUE(IsModelOwned(203));
  EXPECT_TRUE(IsModelOwnedIdle(203));
  // Models without a partnership never read the store's flags.
  DefineModel(19, kHouseKindService);
  SetOwnedPartnerships({19, 200});
  EXPECT_FALSE(IsModelOwned(19));

  PlotRecord* pPlot = AddPlot(0, 0, 0, 1);
  // 202 is not in the store, so from here on ownership comes from the plot. A construction job
  // whose data is 202 owns the model before any house exists, but not idly.
  GiveJob(pPlot, kJobConstruct, 1, 202);
  EXPECT_TRUE(IsModelOwned(202));
  EXPECT_FALSE(IsModelOwnedIdle(202));
  ASSERT_TRUE(CreateHouseRecord(&pPlot->House, 202, pPlot->nPlot, 1));
  // With the house built, a demolition job keeps it owned and busy. Only clearing the job makes it
  // idle, and an owner of 0 drops it.
  GiveJob(pPlot, kJobDemolish, 1);
  EXPECT_TRUE(IsModelOwned(202));
  EXPECT_FALSE(IsModelOwnedIdle(202));
  ClearPlotJob(pPlot);
  EXPECT_TRUE(IsModelOwnedIdle(202));
  pPlot->House.nOwner = 0;
  EXPECT_FALSE(IsModelOwned(202));
}

TEST_F(MapQueriesTest, DamagePickersWalkThePlotOrderWithTheirTies) {
  g_LevelMgr.m_BedroomModels[1] = kBigHouse;
  PlotRecord* p0 = AddPlot(0, 0, kHouse, 1);
  PlotRecord* p1 = AddPlot(300, 0, kHouse, 1);
  PlotRecord* p2 = AddPlot(600, 0, kBigHouse, 1);
  PlotRecord* p3 = AddPlot(900, 0, kHouse, 1);
  for (PlotRecord* pPlot : {p0, p1, p2, p3})
    pPlot->nDamageInterval = 75000;
  p0->nIdleTime = 90000;  // long past
  p1->nIdleTime = 75100;  // just past
  p2->nIdleTime = 75100;  // just past, higher model
  p3->nIdleTime = 75050;  // least excess, but outside the plot order
  SetPlotOrder({-1, 0, 1, -1, 2});
  // The smallest excess among ordered plots wins, and on the 100 tie p2 wins by its higher model.
  // An inspected house and one in a nonzero state drop out, so p1 and then p0 follow.
  EXPECT_EQ(PickHouseForDamage(), p2);
  p2->House.bInspected = true;
  EXPECT_EQ(PickHouseForDamage(), p1);
  p1->nState = 1;
  EXPECT_EQ(PickHouseForDamage(), p0);
  p0->nIdleTime = 75000;  // not above its interval
  EXPECT_EQ(PickHouseForDamage(), nullptr);

  // The fallbacks: longest in state, the higher model on equal times; compounding waits 2,000 ms.
  p0->nTimeInState = 1999;
  p2->House.bInspected = false;
  p2->nIdleTime = 0;
  p2->nTimeInState = 1999;
  // No house is past its interval, so the oldest in state wins: p2 beats p0 at 1,999 each by its
  // higher model. The compound picker finds none below 2,000.
  EXPECT_EQ(PickHouseForDamageOrOldest(), p2);
  EXPECT_EQ(PickHouseForCompoundDamage(), nullptr);
  p0->nTimeInState = 2000;
  EXPECT_EQ(PickHouseForCompoundDamage(), p0);
  p0->nTimeInState = 0;
  p2->nTimeInState = 0;
  EXPECT_EQ(PickHouseForDamageOrOldest(), nullptr);
}

TEST_F(MapQueriesTest, PowerPlantPickers) {
  PlotRecord* p0 = AddPlot(0, 0, kPlant, 1);
  PlotRecord* p1 = AddPlot(300, 0, kPlant, 1);
  PlotRecord* p2 = AddPlot(600, 0, kPlant, 1);
  SetPlotOrder({2, 1, 0});
  p0->nTimeInState = 60000;
  p1->nTimeInState = 70000;
  p2->nTimeInState = 70000;
  p2->House.bHasTech = true;
  // p2 has a technician and drops out; of the rest, p1 has the longest time in state.
  EXPECT_EQ(PickPowerPlantForBreakdown(), p1);
  p2->House.bHasTech = false;
  EXPECT_EQ(PickPowerPlantForBreakdown(), p2);  // the earlier in plot order
  g_LevelStats.m_anCounters[18] = 1;            // one breakdown so far: 150,000 ms
  // With one breakdown counted the bar is 150,000 ms, which no plant reaches. The fallback still
  // takes the longest, p2, the earlier in plot order.
  EXPECT_EQ(PickPowerPlantForBreakdown(), nullptr);
  EXPECT_EQ(PickPowerPlantOrOldest(), p2);
}

TEST_F(MapQueriesTest, ListingAndRandomPickers) {
  PlotRecord* p0 = AddPlot(0, 0, kHouse, 1, 3);
  PlotRecord* p1 = AddPlot(300, 0, kHouse, 1, 3);
  AddPlot(600, 0, kHouse, 0, 3);
  p0->nTimeInState = 5000;
  p1->nTimeInState = 5000;
  // On equal times the later-added plot, p1, wins; one more millisecond moves the pick to p0.
  EXPECT_EQ(PickLongestForSalePlot(), p1);
  p0->nTimeInState = 5001;
  EXPECT_EQ(PickLongestForSalePlot(), p0);

  // A draw modulo the candidates in index order.
  plat::SeedRandom(1);
  // Reseeding before the picker gives it the same first draw, taken modulo the two owned state-3
  // candidates p0 and p1.
  const int nDraw = plat::Random();
  plat::SeedRandom(1);
  EXPECT_EQ(PickOwnedPlotInState(3), nDraw % 2 == 0 ? p0 : p1);
  plat::SeedRandom(1);
  // Owner 0 in state 3 has one candidate, the third plot. No park, and no owned kHouse in state 0,
  // give null.
  EXPECT_EQ(PickPlot(kHouse, 0, 3), &g_Plots[2]);
  EXPECT_EQ(PickOwnedPlotOfKind(kHouseKindPark, 0), nullptr);
  EXPECT_EQ(PickPlot(kHouse, 1, 0), nullptr);
}

TEST_F(MapQueriesTest, Neighbours) {
  struct Row {
    int32_t dx;
    int32_t dy;
    bool bNeighbour;
  };
  // Offsets from the centre: 170 pixels sideways at dy 0 still counts and 171 does not; 50
  // downward counts, 51 upward does not, and (165,-45) fails.
  const Row rows[] = {{160, 0, true}, {170, 0, true},   {171, 0, false},   {30, 60, false},
                      {0, 50, true},  {-120, 50, true}, {165, -45, false}, {0, -51, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
    // Each row rebuilds the map so that it holds only the centre and one other plot.
    ResetMapMgr();
    PlotRecord* pCentre = AddPlot(400, 300, kHouse, 1);
    AddPlot(400 + row.dx, 300 + row.dy, kHouse, 1);
    PlotRecord* found[kMaxPlots] = {};
    EXPECT_EQ(FindNeighbourPlots(pCentre, found), row.bNeighbour ? 1 : 0);
  }
}

TEST_F(MapQueriesTest, Appeal) {
  PlotRecord* pHouse = AddPlot(400, 300, kHouse, 1);
  PlotRecord* pLeft = AddPlot(250, 300, kPark, 1);
  PlotRecord* pRight = AddPlot(550, 300, kPark, 1);
  pHouse->House.bLandscaped = true;
  pHouse->House.nPaintColour = 1;
  // The return is the sum over plots. The house's 50 is 10 from landscaping and paint (the base
  // that later expectations keep) plus 20 from each park 150 pixels away. Each park keeps its own
  // 20.
  EXPECT_EQ(UpdatePlotAppeal(), 50 + 20 + 20);
  EXPECT_EQ(pHouse->House.nAppeal, 50);
  EXPECT_EQ(pLeft->House.nAppeal, 20);
  // Putting the right park in state 14 takes the house down to 10.
  pRight->nState = 14;
  UpdatePlotAppeal();
  EXPECT_EQ(pHouse->House.nAppeal, 10);

  // A zoned neighbour never lowers; a shop asking for help takes 5.
  DefineModel(kPark, kHouseKindPark).nAppeal = -30;
  pRight->nState = 0;
  pRight->Zoned = 1;
  pLeft->nState = 0;
  UpdatePlotAppeal();
  // With parks at -30, the zoned right park takes nothing from the house and itself has 0, while
  // the left one takes 30.
  EXPECT_EQ(pHouse->House.nAppeal, 10 - 30);
  EXPECT_EQ(pRight->House.nAppeal, 0);
  EXPECT_EQ(pLeft->House.nAppeal, -30);
  ASSERT_TRUE(CreateHouseRecord(&pLeft->House, kShop, pLeft->nPlot, 1));
  pLeft->nState = 13;
  UpdatePlotAppeal();
  EXPECT_EQ(pHouse->House.nAppeal, 10 - 5);
}

TEST_F(MapQueriesTest, AppealTotalsUnclampedAndSkipsDemolitions) {
  DefineModel(kPark, kHouseKindPark).nAppeal = 60;
  PlotRecord* pHouse = AddPlot(400, 300, kHouse, 1);
  PlotRecord* pLot = AddPlot(400, 340, 0, 1);
  PlotRecord* pLeft = AddPlot(250, 300, kPark, 1);
  AddPlot(550, 300, kPark, 1);
  pLot->House.bRundown = true;
  // The house adds 60 + 60 = 120 to the return but stores 95. The rundown lot beside it stores the
  // same 95 as nLotAppeal.
  EXPECT_EQ(UpdatePlotAppeal(), 120 + 60 + 60);
  EXPECT_EQ(pHouse->House.nAppeal, 95);
  EXPECT_EQ(pLot->House.nLotAppeal, 95);
  GiveJob(pLeft, kJobDemolish, 1);
  // A started demolition drops the left park's 60 from the total and zeroes its appeal; unstarted,
  // the park counts again.
  EXPECT_EQ(UpdatePlotAppeal(), 120 + 60);
  EXPECT_EQ(pLeft->House.nAppeal, 0);
  pLeft->Job.bStarted = false;  // the trucks are still on the road
  EXPECT_EQ(UpdatePlotAppeal(), 120 + 60 + 60);
  // Rundown and tenant troubles of a house.
  ClearPlotJob(pLeft);
  pHouse->House.bRundown = true;
  pHouse->nState = 24;
  UpdatePlotAppeal();
  // Even after the rundown and state-24 troubles, 120 from the parks still exceeds 95, so the
  // clamp holds.
  EXPECT_EQ(pHouse->House.nAppeal, 95);
  DefineModel(kPark, kHouseKindPark).nAppeal = 5;
  UpdatePlotAppeal();
  // The parks now add 10 and the house ends at -10, so rundown plus state 24 take 20. In state 21
  // they take 15, giving a total of 5.
  EXPECT_EQ(pHouse->House.nAppeal, 10 - 20);
  pHouse->nState = 21;
  EXPECT_EQ(UpdatePlotAppeal(), 10 - 15 + 5 + 5);
}

TEST_F(MapQueriesTest, Values) {
  DefineModel(kHouse, kHouseKindHouse).nValues[0] = 100000;
  PlotRecord* pIdle = AddPlot(0, 0, kHouse, 1);
  PlotRecord* pMail = AddPlot(300, 0, kHouse, 1, 9);
  AddPlot(600, 0, kHouse, 1, 3);
  AddPlot(900, 0, kHouse, 0);
  g_Player.m_nMoney = 5000;
  // Only pIdle in state 0 and pMail in state 9 add value; the listed house and the unowned one add
  // nothing.
  EXPECT_EQ(ComputeNetWorth(), 5000 + GetHouseValue(&pIdle->House, 0) + GetHouseValue(&pMail->House, 0));

  PlotRecord* pPlant = AddPlot(0, 300, kPlant, 1, 27);
  PlotRecord* pOther = AddPlot(300, 300, kPlant, 1);
  pPlant->nTimeInState = 500;
  // Both plants give 40 while pPlant has been in state 27 for at most 500 ms. From 501 ms it gives
  // nothing and its own nPowerUse reads 0.
  EXPECT_EQ(ComputePowerUse(), 80);
  pPlant->nTimeInState = 501;
  EXPECT_EQ(ComputePowerUse(), 40);
  EXPECT_EQ(pPlant->House.nPowerUse, 0);
  GiveJob(pOther, kJobDemolish, 1);
  EXPECT_EQ(ComputePowerUse(), 0);

  // Glows: each landscaped house without one, 1,500 ms then 400 ms apart.
  pIdle->House.bLandscaped = true;
  pMail->House.bLandscaped = true;
  pMail->House.nLandscapeGlowDelay = 200;
  g_Plots[3].House.bLandscaped = true;
  // pIdle and the unowned fourth house have no delay and get 1,500 and 1,900 in index order. pMail
  // keeps its 200 and is not counted.
  EXPECT_EQ(StartLandscapeGlows(), 2);
  EXPECT_EQ(pIdle->House.nLandscapeGlowDelay, 1500);
  EXPECT_EQ(g_Plots[3].House.nLandscapeGlowDelay, 1900);
  EXPECT_EQ(pMail->House.nLandscapeGlowDelay, 200);

  // The radius circle's appeal: the previewed model, else its plot's.
  EXPECT_EQ(GetRadiusSubjectAppeal(), 0);
  g_RadiusMgr.m_pCentre = pPlant;
  pPlant->House.nAppeal = -7;
  // With a centre, the plot's appeal is read; mode 2 with a model reads that model's appeal
  // instead.
  EXPECT_EQ(GetRadiusSubjectAppeal(), -7);
  g_RadiusMgr.m_nMode = 2;
  g_RadiusMgr.m_nModel = kPark;
  EXPECT_EQ(GetRadiusSubjectAppeal(), 20);
}

}  // namespace

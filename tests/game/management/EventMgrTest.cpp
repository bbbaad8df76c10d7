// The level events on a small map made in the test: the level's sale order, the countdowns with their
// tries and retries, the spacing and the rent's quiet time, affordability and offers, the forced events and
// the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "game/base/FeatureMgr.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/play/GoalMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int32_t kHouse = 7;
constexpr int32_t kOtherHouse = 8;
constexpr int32_t kPlant = 60;
constexpr int32_t kPark = 23;
constexpr int32_t kShop = 24;
constexpr int32_t kPowerService = 207;
constexpr int32_t kForSale = 3;
constexpr int32_t kOffer = 7;
constexpr int32_t kRundown = 18;
constexpr int32_t kBreakdown = 27;
constexpr int32_t kStatDamages = 7;
constexpr int32_t kStatPowerBreakdowns = 18;

class EventMgrTest : public kivtest::PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ResetEvents();
    DefineModel(0, kHouseKindLot);
    DefineModel(kHouse, kHouseKindHouse).nValues[0] = 100000;
    DefineModel(kOtherHouse, kHouseKindHouse).nValues[0] = 150000;
    DefineModel(kPlant, kHouseKindPower);
    DefineModel(kPark, kHouseKindPark);
    DefineModel(kShop, kHouseKindShop);
    DefineModel(kPowerService, kHouseKindService);
    g_nCurrentLevel = 10;
    g_LevelMgr.m_nLevelTimeSecs1Star = 600;
    g_LevelMgr.m_nDamageGameIntervalSecs = 60;
    g_LevelMgr.m_nDamageFirstTimeSecs = 120;
    g_LevelMgr.m_nSellFirstTimeSecs = 30;
    g_nLevelElapsedMs = 0;
    g_nLevelRemainingMs = 600000;
    // Rich enough for any house of the market.
    g_Player.m_nMoney = 10000000;
    // The rent is far off unless a test brings it near.
    g_Player.m_Orders[kOrderRent] = TimedOrder{true, 0, 0, 1000000};
  }
  void TearDown() override {
    ResetEvents();
    PlayerTest::TearDown();
  }
  static void ResetEvents() {
    g_GoalMgr.Reset();
    g_EventMgr = CEventMgr{};
    g_GameTime = 0;
    g_nLevelElapsedMs = 0;
    g_nLevelRemainingMs = 0;
  }
  // A plot of the map in plot order place nIndex, whose structure stood long enough in its state for any event.
  static PlotRecord& Place(int32_t nIndex, int32_t nModel, int32_t nOwner, int32_t nState = 0) {
    PlotRecord& plot = PlacePlot(nIndex, nModel, nOwner, nState);
    g_MapMgr.m_PlotOrder[nIndex] = nIndex;
    plot.nTimeInState = 1000000;
    return plot;
  }
  static std::vector<uint32_t> Countdowns() {
    const CEventMgr& e = g_EventMgr;
    return {e.m_Damage.nCountdown, e.m_Sale.nCountdown, e.m_Offer.nCountdown, e.m_Power.nCountdown};
  }
  static void SetCountdowns(uint32_t nDamage, uint32_t nSale, uint32_t nOffer, uint32_t nPower) {
    g_EventMgr.m_Damage.nCountdown = nDamage;
    g_EventMgr.m_Sale.nCountdown = nSale;
    g_EventMgr.m_Offer.nCountdown = nOffer;
    g_EventMgr.m_Power.nCountdown = nPower;
  }
  static void MakeTutorial() {
    g_Track = 1;
    g_nCurrentTown = 1;
  }
};

TEST_F(EventMgrTest, ResetSeedsTheLevelsSaleOrderAndArmsTheCountdowns) {
  for (int32_t i = 0; i < kMaxPlots; ++i)
    Place(i, kHouse, 0);
  g_LevelMgr.m_nLevelSeed = 1;
  g_LevelStats.m_anCounters[kStatPowerBreakdowns] = 2;
  g_EventMgr.m_nDrawPos = 17;
  g_EventMgr.m_Offer.nLastTime = 99;
  kivtest::FakeClock clock(424242);
  plat::SeedRandom(7);

  g_EventMgr.Reset();
  const std::vector<int32_t> golden = {11, 22, 4,  17, 5,  6, 7,  10, 8,  18, 19, 1,
                                       3,  2,  12, 20, 14, 9, 13, 15, 16, 21, 23, 0};
  EXPECT_EQ(std::vector<int32_t>(std::begin(g_EventMgr.m_SaleOrder), std::end(g_EventMgr.m_SaleOrder)), golden);
  EXPECT_EQ(Countdowns(), (std::vector<uint32_t>{60000, 12000, 1000, 240000}));
  EXPECT_EQ(g_EventMgr.m_Offer.nLastTime, 0u);
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 17);
  // The rest of the level's randomness comes from the clock, not from the level's seed.
  EXPECT_EQ(plat::GetRandomState(), 424242u);

  // A smaller map fills only its own entries, whatever the generator did before.
  ResetMapMgr();
  for (int32_t i = 0; i < 3; ++i)
    Place(i, kHouse, 0);
  plat::SeedRandom(99);
  g_EventMgr.Reset();
  std::vector<int32_t> first(g_EventMgr.m_SaleOrder, g_EventMgr.m_SaleOrder + 3);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(
      std::all_of(g_EventMgr.m_SaleOrder + 3, std::end(g_EventMgr.m_SaleOrder), [](int32_t n) { return n == 0; }));

  // A plot count past the map's room shuffles no more than the order holds.
  g_MapMgr.m_nPlots = 1000;
  g_EventMgr.Reset();
  std::vector<int32_t> capped(std::begin(g_EventMgr.m_SaleOrder), std::end(g_EventMgr.m_SaleOrder));
  std::sort(capped.begin(), capped.end());
  EXPECT_EQ(capped.back(), kMaxPlots - 1);
  g_MapMgr.m_nPlots = 3;

  g_EventMgr.Clear();
  EXPECT_EQ(Countdowns(), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 17);
}

TEST_F(EventMgrTest, SaleDrawsWalkTheOrderUsingEachPlotOncePerRound) {
  for (int32_t i = 0; i < kMaxPlots; ++i)
    Place(i, kHouse, 0);
  // The order's entries are places in the map's plot order, which need not be the plot indexes.
  std::reverse(std::begin(g_MapMgr.m_PlotOrder), std::end(g_MapMgr.m_PlotOrder));
  g_LevelMgr.m_nLevelSeed = 1;
  g_EventMgr.m_nDrawPos = 0;
  g_EventMgr.Reset();

  std::vector<int32_t> drawn;
  for (int32_t i = 0; i < 2 * kMaxPlots; ++i) {
    const PlotRecord* pPlot = g_EventMgr.DrawSaleCandidate(0);
    ASSERT_NE(pPlot, nullptr);
    drawn.push_back(pPlot->nPlot);
  }
  for (int32_t i = 0; i < kMaxPlots; ++i)
    EXPECT_EQ(drawn[i], kMaxPlots - 1 - g_EventMgr.m_SaleOrder[i]) << i;
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.begin() + kMaxPlots, drawn.begin() + kMaxPlots));
  std::vector<int32_t> round(drawn.begin(), drawn.begin() + kMaxPlots);
  std::sort(round.begin(), round.end());
  std::vector<int32_t> all(kMaxPlots);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(round, all);
}

TEST_F(EventMgrTest, SaleDrawsOutsideTheMapFindNothing) {
  // No plots: nothing is read from the order.
  g_EventMgr.m_nDrawPos = 5;
  EXPECT_EQ(g_EventMgr.DrawSaleCandidate(0), nullptr);
  EXPECT_FALSE(g_EventMgr.PutRandomHouseUpForSale());
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 5);

  for (int32_t i = 0; i < 4; ++i)
    Place(i, kHouse, 0);
  // A position past the map starts again at the first entry.
  std::fill(std::begin(g_EventMgr.m_SaleOrder), std::end(g_EventMgr.m_SaleOrder), 0);
  g_EventMgr.m_SaleOrder[0] = 2;
  g_EventMgr.m_nDrawPos = 9;
  EXPECT_EQ(g_EventMgr.DrawSaleCandidate(0), &g_Plots[2]);
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 1);

  // Entries from a saved game of another map, and holes in the plot order, draw nothing but move on.
  g_EventMgr.m_SaleOrder[0] = -3;
  g_EventMgr.m_SaleOrder[1] = 24;
  g_EventMgr.m_SaleOrder[2] = 1000000;
  g_EventMgr.m_SaleOrder[3] = 3;
  g_MapMgr.m_PlotOrder[3] = -1;
  g_EventMgr.m_nDrawPos = -7;
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(g_EventMgr.DrawSaleCandidate(0), nullptr) << i;
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 0);
  EXPECT_FALSE(g_EventMgr.PutRandomHouseUpForSale());
}

TEST_F(EventMgrTest, TheStagedSaleListsAHouseAndTheTimedSaleWhatABuyCanTake) {
  // A market of a park, an empty lot, a shop and one house, wherever the order starts: the tip's staged sale lists
  // the house and nothing else; the timed sale lists the house and the lot (both have a Buy), never the park or shop.
  for (int32_t nModel : {kPark, 0, kShop})
    Place(g_MapMgr.m_nPlots, nModel, 0);
  PlotRecord& lot = g_Plots[1];
  PlotRecord& house = Place(g_MapMgr.m_nPlots, kHouse, 0);
  const auto listed = [] {
    std::vector<int32_t> plots;
    for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
      if (g_Plots[i].nState == kForSale)
        plots.push_back(i);
    return plots;
  };
  const auto unlist = [](PlotRecord& p) {
    p.nState = 0;
    p.nTimeInState = 1000000;
  };
  std::iota(g_EventMgr.m_SaleOrder, g_EventMgr.m_SaleOrder + g_MapMgr.m_nPlots, 0);
  g_nLevelElapsedMs = 1000000;
  for (int32_t nStart = 0; nStart < 4; ++nStart) {
    g_EventMgr.m_nDrawPos = nStart;
    unlist(house);
    unlist(lot);
    EXPECT_TRUE(g_EventMgr.PutRandomHouseUpForSale()) << nStart;
    EXPECT_EQ(listed(), std::vector<int32_t>{house.nPlot}) << nStart;
    EXPECT_FALSE(g_EventMgr.PutRandomHouseUpForSale()) << "no other house to list";

    unlist(house);
    g_EventMgr.m_nDrawPos = nStart;
    for (int32_t nTry = 0; nTry < 4; ++nTry)
      g_EventMgr.TryPutHouseUpForSale();
    EXPECT_EQ(listed(), (std::vector<int32_t>{lot.nPlot, house.nPlot})) << nStart;
  }
}

TEST_F(EventMgrTest, OfferPriceFallsWithOtherListings) {
  const struct {
    int32_t nSame;   // other listings of the same model
    int32_t nOther;  // listings of other models
    int32_t nPrice;
  } cases[] = {
      {0, 0, 100000},                                               // the value itself
      {1, 0, 90000},  {0, 1, 95000}, {1, 1, 85000}, {3, 2, 60000},  // 100 - 30 - 10
      {5, 5, 60000},                                                // never below 60 %
  };
  for (const auto& c : cases) {
    ResetMapMgr();
    PlotRecord& listed = Place(0, kHouse, 1, kForSale);
    int32_t nIndex = 1;
    for (int32_t i = 0; i < c.nSame; ++i)
      Place(nIndex++, kHouse, i % 2, kForSale);
    for (int32_t i = 0; i < c.nOther; ++i)
      Place(nIndex++, kOtherHouse, 0, kForSale);
    Place(nIndex++, kHouse, 1, 0);  // not listed
    EXPECT_EQ(ComputeOfferPrice(&listed), c.nPrice) << c.nSame << " " << c.nOther;
  }

  // A value that does not split evenly goes down to a multiple of 500; an appraised house gets its value.
  ResetMapMgr();
  g_HouseData[kHouse].nValues[0] = 123456;
  PlotRecord& listed = Place(0, kHouse, 1, kForSale);
  Place(1, kHouse, 0, kForSale);
  EXPECT_EQ(ComputeOfferPrice(&listed), 111000);  // 111,110.4
  listed.House.bAppraised = true;
  EXPECT_EQ(ComputeOfferPrice(&listed), GetHouseValue(&listed.House, 0));
  EXPECT_EQ(ComputeOfferPrice(nullptr), 0);
}

TEST_F(EventMgrTest, AffordabilityTakesTheShareInSinglePrecision) {
  g_HouseData[kHouse].nValues[0] = 300000;
  g_HouseData[kOtherHouse].nValues[0] = 305001;
  PlotRecord& market = Place(0, kHouse, 0);
  Place(1, kOtherHouse, 1);  // the player's house: net worth 500,000 with 194,999 money
  ASSERT_EQ(GetHouseValue(&market.House, 0), 300000);

  const struct {
    int32_t nMoney;
    int32_t nOtherValue;
    int32_t nPrime;
    bool bAllowed;
  } cases[] = {
      {194999, 305001, 0, true},  // 300,000 x 0.65f truncates to 194,999
      {194998, 305002, 0, false}, {190000, 310000, 0, false},
      {190000, 310000, 1, true},  // a prime plot comes up whatever the money
      {0, 909094, 0, true},       // under 33 % of the net worth: no money needed
      {0, 909093, 0, false},
  };
  for (const auto& c : cases) {
    g_Player.m_nMoney = c.nMoney;
    g_HouseData[kOtherHouse].nValues[0] = c.nOtherValue;
    market.Prime = c.nPrime;
    EXPECT_EQ(CanPutPlotUpForSale(&market, 0), c.bAllowed) << c.nMoney << " " << c.nOtherValue;
  }

  // A run-down house needs 45 %, of its own (halved) value.
  market.Prime = 0;
  market.nState = kRundown;
  market.House.bRundown = true;
  g_HouseData[kOtherHouse].nValues[0] = 100000;
  const int32_t nRundownValue = GetHouseValue(&market.House, 0);
  g_Player.m_nMoney = static_cast<int32_t>(nRundownValue * double{0.45f}) - 1;
  EXPECT_FALSE(CanPutPlotUpForSale(&market, 0));
  g_Player.m_nMoney += 1;
  EXPECT_TRUE(CanPutPlotUpForSale(&market, 0));
}

TEST_F(EventMgrTest, PlotsComeUpForSaleOnlyWhenFreeAndInTime) {
  PlotRecord& plot = Place(0, kHouse, 0);
  plot.nTimeInState = 15000;
  EXPECT_TRUE(CanPutPlotUpForSale(&plot, 15000));
  EXPECT_FALSE(CanPutPlotUpForSale(&plot, 15001));
  // An empty lot has its Buy on the market as a house has.
  PlotRecord emptyLot = plot;
  emptyLot.House.nModel = 0;
  EXPECT_TRUE(CanPutPlotUpForSale(&emptyLot, 0));

  const struct {
    const char* pszWhat;
    void (*pChange)(PlotRecord&);
  } refusals[] = {
      {"the player's", [](PlotRecord& p) { p.House.nOwner = 1; }},
      {"listed", [](PlotRecord& p) { p.nState = kForSale; }},
      {"damaged", [](PlotRecord& p) { p.nState = 1; }},
      {"cooling down", [](PlotRecord& p) { p.nMarketHoldOff = 1; }},
      {"never", [](PlotRecord& p) { p.NoSaleTimePercent = 0; }},
      // A park's, a shop's or a plant's menu has no Buy for a listing by nobody.
      {"a park", [](PlotRecord& p) { p.House.nModel = kPark; }},
      {"a shop", [](PlotRecord& p) { p.House.nModel = kShop; }},
      {"a power plant", [](PlotRecord& p) { p.House.nModel = kPlant; }},
  };
  for (const auto& r : refusals) {
    PlotRecord copy = plot;
    r.pChange(copy);
    EXPECT_FALSE(CanPutPlotUpForSale(&copy, 0)) << r.pszWhat;
  }

  // NoSaleTimePercent keeps a plot back until only that share of the level time is left.
  const struct {
    int32_t nPercent;
    uint32_t nRemainingMs;
    bool bAllowed;
  } timing[] = {
      {100, 600000, true}, {40, 600000, false}, {40, 240000, true}, {40, 245999, true},
      {40, 246000, false}, {0, 0, false},       {1, 0, true},
  };
  for (const auto& t : timing) {
    plot.NoSaleTimePercent = t.nPercent;
    g_nLevelRemainingMs = t.nRemainingMs;
    EXPECT_EQ(CanPutPlotUpForSale(&plot, 0), t.bAllowed) << t.nPercent << " " << t.nRemainingMs;
  }
  g_nLevelRemainingMs = 300000;
  EXPECT_EQ(GetLevelTimeLeftPercent(), 50u);
  g_LevelMgr.m_nLevelTimeSecs1Star = 0;
  EXPECT_EQ(GetLevelTimeLeftPercent(), 0u);
}

TEST_F(EventMgrTest, SaleTryWaitsForItsTimeAndFallsBackToLongerIdlePlots) {
  PlotRecord& plot = Place(0, kHouse, 0);
  PlotRecord& prime = Place(1, kHouse, 1, 1);  // the player's, damaged
  prime.Prime = 1;
  plot.nTimeInState = 15000;

  g_nLevelElapsedMs = 29999;
  EXPECT_FALSE(g_EventMgr.TryPutHouseUpForSale());
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 0);
  g_nLevelElapsedMs = 30000;
  EXPECT_TRUE(g_EventMgr.TryPutHouseUpForSale());
  EXPECT_EQ(plot.nState, kForSale);
  EXPECT_EQ(plot.nTimeInState, 0u);

  // Only one plot is looked at while no prime plot or run-down house of the market is left.
  plot.nState = 0;
  plot.nTimeInState = 14999;
  g_EventMgr.m_nDrawPos = 0;
  EXPECT_FALSE(g_EventMgr.TryPutHouseUpForSale());
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 1);

  // With one, a second draw takes the next plot of the order, which must have waited 25 s.
  const struct {
    int32_t nPrimeOwner;
    bool bRundown;
    uint32_t nWaitedMs;
    bool bListed;
  } cases[] = {
      {0, false, 24999, false},
      {0, false, 25000, true},
      {1, true, 25000, true},  // a run-down house of the market counts as well
      {1, false, 25000, false},
  };
  PlotRecord& rundown = Place(2, kHouse, 1, 1);
  g_EventMgr.m_SaleOrder[0] = 1;
  g_EventMgr.m_SaleOrder[1] = 0;
  for (const auto& c : cases) {
    prime.House.nOwner = c.nPrimeOwner;
    rundown.House.nOwner = c.bRundown ? 0 : 1;
    rundown.House.bRundown = c.bRundown;
    plot.nState = 0;
    plot.nTimeInState = c.nWaitedMs;
    g_EventMgr.m_nDrawPos = 0;
    EXPECT_EQ(g_EventMgr.TryPutHouseUpForSale(), c.bListed) << c.nPrimeOwner << c.bRundown << c.nWaitedMs;
    EXPECT_EQ(plot.nState, c.bListed ? kForSale : 0);
    EXPECT_EQ(g_EventMgr.m_nDrawPos, c.nPrimeOwner == 0 || c.bRundown ? 2 : 1);
  }
}

TEST_F(EventMgrTest, UpdateRunsOnlyWhilePlayingAndGoalsAreOpen) {
  PlotRecord& house = Place(0, kHouse, 1);
  PlotRecord& plant = Place(1, kPlant, 1);
  SetCountdowns(5000, 5000, 5000, 5000);
  g_nPlaySubState = 3;
  EXPECT_EQ(g_EventMgr.Update(), 0);
  g_nPlaySubState = 2;
  ASSERT_TRUE(g_GoalMgr.AddGoal(1, 1000, 0, 0));
  g_GoalMgr.m_bForceMet = true;
  EXPECT_EQ(g_EventMgr.Update(), 0);
  EXPECT_FALSE(g_EventMgr.DamageRandomHouse());
  EXPECT_FALSE(g_EventMgr.ForceDamageHouse());
  EXPECT_FALSE(g_EventMgr.ForcePowerBreakdown());
  EXPECT_EQ(Countdowns(), (std::vector<uint32_t>{5000, 5000, 5000, 5000}));
  g_GoalMgr.m_bForceMet = false;
  EXPECT_EQ(g_EventMgr.Update(), 1);
  EXPECT_EQ(Countdowns(), (std::vector<uint32_t>{4950, 4950, 4950, 4950}));
  EXPECT_TRUE(g_EventMgr.ForceDamageHouse());
  EXPECT_EQ(house.nState, 1);
  EXPECT_TRUE(g_EventMgr.ForcePowerBreakdown());
  EXPECT_EQ(plant.nState, kBreakdown);
}

TEST_F(EventMgrTest, NothingHappensInTheFourSecondsBeforeTheRent) {
  const struct {
    uint32_t nElapsed;
    uint32_t nDuration;
    bool bQuiet;
  } cases[] = {{11000, 15000, false}, {11001, 15000, true}, {15000, 15000, true}, {16000, 15000, true}};
  for (const auto& c : cases) {
    g_Player.m_Orders[kOrderRent] = TimedOrder{true, 0, c.nElapsed, c.nDuration};
    SetCountdowns(5000, 5000, 5000, 5000);
    EXPECT_EQ(g_EventMgr.Update(), 1);
    EXPECT_EQ(g_EventMgr.m_Offer.nCountdown, c.bQuiet ? 5000u : 4950u) << c.nElapsed;
  }
  // The tutorial's rent does not hold its offers.
  MakeTutorial();
  EXPECT_EQ(g_EventMgr.Update(), 1);
  EXPECT_EQ(g_EventMgr.m_Offer.nCountdown, 4950u);
}

TEST_F(EventMgrTest, DamageWaitsForTheFirstDamageTimeRetryingMeanwhile) {
  PlotRecord& house = Place(0, kHouse, 1);
  house.nIdleTime = 1;  // past a damage interval of 0
  g_EventMgr.Reset();
  g_EventMgr.m_Sale.nCountdown = 10000000;
  g_EventMgr.m_Offer.nCountdown = 10000000;
  g_EventMgr.m_Power.nCountdown = 10000000;
  g_FrameDelta = 1;
  g_GameTime = 4242;
  uint32_t nDamagedAt = 0;
  for (uint32_t t = 1; t <= 130000 && nDamagedAt == 0; ++t) {
    g_nLevelElapsedMs = t;
    g_EventMgr.Update();
    if (house.nState == 1)
      nDamagedAt = t;
  }
  // Tries at 60 s, then every 1,067 ms: the first at or after 120 s is 60,000 + 57 x 1,067.
  EXPECT_EQ(nDamagedAt, 120819u);
  EXPECT_NE(house.House.nDamageCategory, 0);
  EXPECT_EQ(g_EventMgr.m_Damage.nLastTime, 4242u);
  EXPECT_EQ(Stat(kStatDamages), 1);
  EXPECT_EQ(g_EventMgr.m_Damage.nCountdown, 60000u);
  // The rest of the firing frame stands still, so no other event comes within three seconds.
  EXPECT_EQ(g_EventMgr.m_Sale.nCountdown, 10000000u - 120818u);
  SetCountdowns(1, 1, 0, 0);
  house.nState = 0;
  house.House.nDamageCategory = 0;
  g_EventMgr.Update();
  EXPECT_EQ(house.nState, 1);
  for (uint32_t n : Countdowns())
    EXPECT_GE(n, 3000u);

  // Not before the level that unlocks damage.
  house.nState = 0;
  house.House.nDamageCategory = 0;
  g_FeatureMgr.m_nUnlockLevelsDamage = 11;
  EXPECT_FALSE(g_EventMgr.TryDamageHouse());
  g_FeatureMgr.m_nUnlockLevelsDamage = 10;
  EXPECT_TRUE(g_EventMgr.TryDamageHouse());
}

TEST_F(EventMgrTest, EachPowerBreakdownPutsTheNextFurtherOff) {
  PlotRecord& plant = Place(0, kPlant, 1);
  g_LevelStats.m_anCounters[kStatPowerBreakdowns] = 2;
  g_nLevelElapsedMs = 120000;
  g_EventMgr.Reset();
  EXPECT_EQ(g_EventMgr.m_Power.nCountdown, 240000u);  // (2 x 90 + 60) s

  plant.nTimeInState = 240000;
  EXPECT_FALSE(g_EventMgr.TryPowerBreakdown());
  plant.nTimeInState = 240001;
  g_Player.m_Orders[kOrderRent] = TimedOrder{true, 0, 0, 1000000};
  SetCountdowns(100000, 100000, 100000, 50);
  g_EventMgr.Update();
  EXPECT_EQ(plant.nState, kBreakdown);
  EXPECT_EQ(g_GameStats.m_anCounters[kStatPowerBreakdowns], 1);
  EXPECT_EQ(g_AwardStats.m_anCounters[kStatPowerBreakdowns], 1);
  EXPECT_EQ(g_LevelStats.m_anCounters[kStatPowerBreakdowns], 3);
  EXPECT_EQ(g_EventMgr.m_Power.nCountdown, 330000u);  // (3 x 90 + 60) s

  // A failed try waits 3,145 ms; an owned power service prevents breakdowns.
  plant.nState = 0;
  plant.nTimeInState = 1000000;
  SetOwnedPartnerships({kPowerService});
  SetCountdowns(100000, 100000, 100000, 50);
  g_EventMgr.Update();
  EXPECT_EQ(plant.nState, 0);
  EXPECT_EQ(g_EventMgr.m_Power.nCountdown, 3145u);
  EXPECT_FALSE(g_EventMgr.ForcePowerBreakdown());
  SetOwnedPartnerships({});
  EXPECT_TRUE(g_EventMgr.ForcePowerBreakdown());
  EXPECT_EQ(plant.nState, kBreakdown);
  EXPECT_EQ(g_LevelStats.m_anCounters[kStatPowerBreakdowns], 3);  // forced ones are not counted
}

TEST_F(EventMgrTest, OffersComeToTheLongestListingAfterItsWait) {
  PlotRecord& first = Place(0, kHouse, 1, kForSale);
  PlotRecord& longer = Place(1, kHouse, 1, kForSale);
  first.nTimeInState = 4000;
  longer.nTimeInState = 4999;
  EXPECT_FALSE(g_EventMgr.TryMakeOffer());
  longer.nTimeInState = 5000;
  SelectPlot(&longer);
  kivtest::BarProbe bar;
  EXPECT_TRUE(g_EventMgr.TryMakeOffer());
  EXPECT_EQ(longer.nState, kOffer);
  EXPECT_EQ(longer.House.nOfferOwner, 0);
  EXPECT_EQ(longer.House.nOfferPrice, 90000);  // one other listing of the model
  EXPECT_EQ(GetOpenBarMenuType(), 18) << "the selected plot shows its offer";
  EXPECT_EQ(first.nState, kForSale);
  // Forced, the wait does not count.
  EXPECT_TRUE(g_EventMgr.ForceOffer());
  EXPECT_EQ(first.nState, kOffer);
  EXPECT_FALSE(g_EventMgr.ForceOffer());
}

TEST_F(EventMgrTest, TheTutorialRunsOnlyOffersWithItsOwnWaits) {
  MakeTutorial();
  SetCountdowns(5000, 5000, 5000, 5000);
  g_EventMgr.Update();
  EXPECT_EQ(Countdowns(), (std::vector<uint32_t>{5000, 5000, 4950, 5000}));

  PlotRecord& listed = Place(0, kHouse, 1, kForSale);
  const struct {
    int32_t nLevel;
    uint32_t nWaitMs;
  } waits[] = {{1, 5000}, {2, 25000}, {3, 6000}};
  for (const auto& w : waits) {
    g_nCurrentLevel = w.nLevel;
    listed.nState = kForSale;
    listed.nTimeInState = w.nWaitMs - 1;
    EXPECT_FALSE(g_EventMgr.TryMakeOffer()) << w.nLevel;
    listed.nTimeInState = w.nWaitMs;
    EXPECT_TRUE(g_EventMgr.TryMakeOffer()) << w.nLevel;
  }

  // The tips stage their events on any fitting plot, without the sale order.
  // Model 1 is the level's one-bedroom house, as a real level's table has it.
  g_LevelMgr.m_BedroomModels[1] = kHouse;
  PlotRecord& market = Place(1, 1, 0);
  DefineModel(1, kHouseKindHouse);
  market.nTimeInState = 0;
  market.NoSaleTimePercent = 0;
  EXPECT_TRUE(g_EventMgr.PutRandomHouseUpForSale());
  EXPECT_EQ(market.nState, kForSale);
  PlotRecord& own = Place(2, kHouse, 1);
  own.nTimeInState = 2000;
  EXPECT_TRUE(g_EventMgr.DamageRandomHouse());
  EXPECT_EQ(own.nState, 1);
  EXPECT_FALSE(g_EventMgr.ForceDamageHouse());  // already damaged, nothing else to damage
}

TEST_F(EventMgrTest, SavedBlockContinuesTheOrderAndPosition) {
  for (int32_t i = 0; i < 6; ++i)
    Place(i, kHouse, 0);
  g_LevelMgr.m_nLevelSeed = 5;
  g_EventMgr.Reset();
  g_EventMgr.m_Damage.nLastTime = 0xFFFFFFF0u;
  g_EventMgr.m_Power.nLastTime = 77;
  g_EventMgr.DrawSaleCandidate(0);
  g_EventMgr.DrawSaleCandidate(0);
  const CEventMgr saved = g_EventMgr;

  uint8_t block[kEventBlockSize + 4] = {};
  EXPECT_EQ(g_EventMgr.Save(block, block + kEventBlockSize - 1), nullptr);
  EXPECT_EQ(g_EventMgr.Save(nullptr, block + sizeof(block)), nullptr);
  ASSERT_EQ(g_EventMgr.Save(block, block + sizeof(block)), block + kEventBlockSize);
  // Field order: damage, sale, position, order, offer, power.
  EXPECT_EQ(block[0], 0xF0);
  EXPECT_EQ(block[16], 2);
  EXPECT_EQ(std::memcmp(block + 20, g_EventMgr.m_SaleOrder, 4), 0);
  EXPECT_EQ(block[kEventBlockSize - 8], 77);

  const PlotRecord* pNext = g_EventMgr.DrawSaleCandidate(0);
  g_EventMgr = CEventMgr{};
  EXPECT_EQ(g_EventMgr.Load(block, block + kEventBlockSize - 1), nullptr);
  EXPECT_EQ(g_EventMgr.m_nDrawPos, 0);  // a refused load changes nothing
  ASSERT_EQ(g_EventMgr.Load(block, block + kEventBlockSize), block + kEventBlockSize);
  EXPECT_EQ(std::memcmp(&g_EventMgr, &saved, sizeof(CEventMgr)), 0);
  EXPECT_EQ(g_EventMgr.DrawSaleCandidate(0), pNext);
}

TEST_F(EventMgrTest, PrivatePartyName) {
  char szName[kPrivatePartyNameSize];
  std::memset(szName, 'x', sizeof(szName));
  EXPECT_FALSE(GetPrivatePartyName(szName, 1));
  EXPECT_EQ(szName[0], 'x');
  EXPECT_FALSE(GetPrivatePartyName(nullptr, 0));
  ASSERT_TRUE(GetPrivatePartyName(szName, 0));
  EXPECT_STREQ(szName, "A private party");
  AddStrings("[string]\nID=KIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY\nVAL=" + std::string(80, 'b') + "\n");
  ASSERT_TRUE(GetPrivatePartyName(szName, 0));
  EXPECT_EQ(std::string(szName), std::string(63, 'b'));
}

}  // namespace

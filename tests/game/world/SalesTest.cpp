// The money side of the map on a small map made in the test: prices, haggling by market pressure, listings,
// offers and ownership changes, the house permit, rent, shop income and bank interest.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace {

constexpr int32_t kHouse = 7;
constexpr int32_t kOtherHouse = 8;
constexpr int32_t kShop = 30;
constexpr int32_t kPark = 23;
constexpr int32_t kBank = 204;
constexpr int32_t kPermitService = 201;
constexpr int32_t kStaffing = 206;
constexpr int32_t kForSale = 3;
constexpr int32_t kOffer = 7;

class SalesTest : public kivtest::PlayerTest {
protected:
  // Base setup runs first; the models must be defined before m_Scene.Up(). An ASSERT failing here
  // makes gtest skip the test body.
  void SetUp() override {
    PlayerTest::SetUp();
    HouseData& house = DefineModel(kHouse, kHouseKindHouse);
    // Each model has four value and rent slots. MarketHouse overwrites value slot 0 for each test,
    // and the rent tests read slot 0 (2,000) and slot 1 (2,400).
    const int32_t values[4] = {100000, 120000, 140000, 160000};
    const int32_t rents[4] = {2000, 2400, 2800, 3200};
    std::copy(values, values + 4, house.nValues);
    std::copy(rents, rents + 4, house.nRents);
    // GetHousePermitCost reports this cost whether or not the permit can be bought yet.
    house.nPermitCost = 25000;
    HouseData& other = DefineModel(kOtherHouse, kHouseKindHouse);
    other.nValues[0] = 150000;
    other.nRents[0] = 3000;
    HouseData& shop = DefineModel(kShop, kHouseKindShop);
    shop.nRents[0] = 500;
    // GetShopIncome uses these two numbers: 800 plus 50 per house on the map (see ShopIncome).
    shop.nProfitBase = 800;
    shop.nProfitPerHouse = 50;
    DefineModel(kPark, kHouseKindPark).nRents[0] = 0;
    // The bank, the permit service and the staffing service exist only as placed plots or owned
    // partnerships. The tests count them; they carry no values.
    DefineModel(kBank, kHouseKindService);
    DefineModel(kPermitService, kHouseKindService);
    DefineModel(kStaffing, kHouseKindService);
    ASSERT_TRUE(m_Scene.Up());
  }
  // The scene comes down before the base teardown, the reverse of SetUp.
  void TearDown() override {
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // The value goes into the shared g_HouseData entry for kHouse, not into the plot, so every
  // kHouse plot placed later in the same test is priced from it too. The plot is unowned (owner 0)
  // and in state kForSale.
  static PlotRecord& MarketHouse(int32_t nIndex, int32_t nValue) {
    g_HouseData[kHouse].nValues[0] = nValue;
    return PlacePlot(nIndex, kHouse, 0, kForSale);
  }

  // Where the sold, refused and rent icons show.
  kivtest::PlotAniScene m_Scene;
};

// Only 100 % returns the value unrounded. The other percents step down to a multiple of 50:
// 123,456 x 85 % = 104,937.6 becomes 104,900; x 70 % = 86,419.2 becomes 86,400; x 200 % = 246,912
// becomes 246,900.
TEST_F(SalesTest, PricesRoundDownToFifty) {
  const PlotRecord& plot = MarketHouse(0, 123456);
  EXPECT_EQ(GetPlotPurchasePrice(&plot, 100), 123456);
  EXPECT_EQ(GetPlotPurchasePrice(&plot, 85), 104900);
  EXPECT_EQ(GetPlotPurchasePrice(&plot, 70), 86400);
  EXPECT_EQ(GetPlotPurchasePrice(&plot, 200), 246900);
}

TEST_F(SalesTest, BuyingAtFullPrice) {
  PlotRecord& plot = MarketHouse(0, 100000);
  plot.House.nAge = 5000;
  plot.House.bInspected = true;
  plot.nIdleTime = 7000;
  plot.nMarketHoldOff = 300;
  // One below the 100,000 price. CanBuyPlot and BuyPlot must both refuse and leave the owner at 0.
  g_Player.m_nMoney = 99999;
  EXPECT_FALSE(CanBuyPlot(&plot));
  EXPECT_FALSE(BuyPlot(&plot));
  EXPECT_EQ(plot.House.nOwner, 0);
  g_Player.m_nMoney = 100000;
  // Buying at exactly the price leaves 0 money. It also clears the age, the inspection, the idle
  // time and the market hold-off.
  ASSERT_TRUE(BuyPlot(&plot));
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(plot.House.nOwner, 1);
  EXPECT_EQ(plot.nState, 0);
  EXPECT_EQ(plot.House.nAge, 0u);
  EXPECT_FALSE(plot.House.bInspected);
  EXPECT_EQ(plot.nIdleTime, 0u);
  EXPECT_EQ(plot.nMarketHoldOff, 0u);
  EXPECT_EQ(Stat(kStatPlotsBought), 1);
  EXPECT_EQ(Stat(kStatMoneySpent), 100000);
  EXPECT_EQ(m_Scene.Count(&PlotSoldAniLogic), 1);
  // A purchase asks the bar to reopen so the panel shows the new owner.
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  // Now the player's: neither for sale to the player nor buyable twice.
  g_Player.m_nMoney = 1000000;
  // Putting the state back to kForSale does not make the player's own plot buyable again, even
  // with ample money.
  plot.nState = kForSale;
  EXPECT_FALSE(CanBuyPlot(&plot));
}

TEST_F(SalesTest, OnlyMarketPlotsAreBoughtAtListPriceAndOnlyOthersAtDouble) {
  struct Case {
    int32_t nState;
    bool bMarket;
  };
  g_Player.m_nMoney = 1000000;
  // Only kForSale and kOffer count as on the market. There, list and haggled prices apply. Every
  // other state, including run-down, is offered only at double price.
  for (const Case& c :
       {Case{0, false}, Case{1, false}, Case{kForSale, true}, Case{kOffer, true}, Case{kPlotStateRundown, false}}) {
    SCOPED_TRACE("state " + std::to_string(c.nState));
    // MarketHouse replaces plot 0 in each pass, so each case starts from an unowned plot.
    PlotRecord& plot = MarketHouse(0, 100000);
    plot.nState = c.nState;
    EXPECT_EQ(CanBuyPlot(&plot), c.bMarket);
    EXPECT_EQ(CanBuyPlotAt85Percent(&plot), c.bMarket);
    EXPECT_EQ(CanBuyPlotAt70Percent(&plot), c.bMarket);
    EXPECT_EQ(CanBuyPlotAtDoublePrice(&plot), !c.bMarket);
  }
  PlotRecord& plot = MarketHouse(0, 123456);
  plot.nState = 0;
  // 246,900 is the double price of 123,456 worked out in PricesRoundDownToFifty, so 246,899 is one
  // short.
  g_Player.m_nMoney = 246899;
  EXPECT_FALSE(BuyPlotAtDoublePrice(&plot));
  g_Player.m_nMoney = 246900;
  ASSERT_TRUE(BuyPlotAtDoublePrice(&plot));
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(plot.House.nOwner, 1);
  // Once the player owns the plot, it is no longer offered at double price either.
  EXPECT_FALSE(CanBuyPlotAtDoublePrice(&plot));
}

TEST_F(SalesTest, HaggledPricesNeedMarketPressure) {
  struct Other {
    int32_t nModel, nState;
  };
  struct Case {
    const char* pszName;
    std::vector<Other> others;
    int32_t nPercent;
    bool bAccepted;
  };
  // From the case names: a listed plot of the same model adds 2 to the pressure and one of another
  // model adds 1. At 85 %, pressure 1 is refused and 2 accepted. At 70 %, 3 is refused and 4
  // accepted. Plots off the market add nothing, and an offer counts like a listing.
  const Case kCases[] = {
      {"alone, 85 %", {}, 85, false},
      {"one other model, 85 %", {{kOtherHouse, kForSale}}, 85, false},
      {"one of the same model, 85 %", {{kHouse, kForSale}}, 85, true},
      {"one of the same model, 70 %", {{kHouse, kForSale}}, 70, false},
      {"an offer counts as listed", {{kHouse, kOffer}}, 85, true},
      {"plots off the market do not count", {{kHouse, 0}, {kHouse, 1}, {kHouse, kPlotStateRundown}}, 85, false},
      {"pressure 3, 70 %", {{kHouse, kForSale}, {kOtherHouse, kForSale}}, 70, false},
      {"pressure 4, 70 %", {{kHouse, kForSale}, {kHouse, kOffer}}, 70, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    // The map, the world and the scene are reset each case so that plots, stats and icons from the
    // previous case don't add to the counts.
    ResetMapMgr();
    ResetPlayerWorld();
    m_Scene.Clear();
    PlotRecord& plot = MarketHouse(0, 123456);
    for (size_t i = 0; i < c.others.size(); ++i)
      PlacePlot(static_cast<int32_t>(i) + 1, c.others[i].nModel, 0, c.others[i].nState);
    g_Player.m_nMoney = 500000;
    // The price is taken before the attempt so the expected debit uses the same percent and value.
    const int32_t nPrice = GetPlotPurchasePrice(&plot, c.nPercent);
    EXPECT_EQ(c.nPercent == 85 ? BuyPlotAt85Percent(&plot) : BuyPlotAt70Percent(&plot), c.bAccepted);
    // Both outcomes leave state 0: an accepted haggle sells the plot, and a refused one takes it
    // off the market.
    EXPECT_EQ(plot.nState, 0);
    if (c.bAccepted) {
      EXPECT_EQ(g_Player.m_nMoney, 500000 - nPrice);
      EXPECT_EQ(plot.House.nOwner, 1);
      EXPECT_EQ(Stat(kStatPlotsBought), 1);
      EXPECT_EQ(m_Scene.Count(&PlotSoldAniLogic), 1);
    } else {
      EXPECT_EQ(g_Player.m_nMoney, 500000);
      EXPECT_EQ(plot.House.nOwner, 0);
      EXPECT_EQ(Stat(kStatPlotsBought), 0);
      EXPECT_EQ(m_Scene.Count(&PlotRejectOfferAniLogic), 1);
      // Each percent has its own tip flag, set only by a refusal at that percent.
      EXPECT_EQ(c.nPercent == 85 ? g_TipMgr.m_bOffer85Refused : g_TipMgr.m_bOffer70Refused, true);
    }
  }
}

TEST_F(SalesTest, ARefusedHaggleTakesEvenARundownPlotOffTheMarket) {
  PlotRecord& plot = MarketHouse(0, 100000);
  plot.House.bRundown = true;
  plot.nTimeInState = 9000;
  // The idle time of 25,000 comes back as 15,000, the same as unlisting a plot that is not run
  // down. Unlisting a run-down plot instead keeps the idle time (see ListingAndUnlisting).
  plot.nIdleTime = 25000;
  g_Player.m_nMoney = 100000;
  EXPECT_FALSE(BuyPlotAt85Percent(&plot));
  EXPECT_EQ(plot.nState, 0);
  EXPECT_EQ(plot.nTimeInState, 0u);
  EXPECT_EQ(plot.nIdleTime, 15000u);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
}

TEST_F(SalesTest, AHaggleThePlayerCannotPayMovesNothing) {
  PlotRecord& plot = MarketHouse(0, 100000);
  // This second listed plot of the same model would give enough pressure for 85 %. The refusal
  // here comes only from the 85,000 price against 84,999 money, so there is no refusal icon and
  // the listing stays.
  PlacePlot(1, kHouse, 0, kForSale);
  g_Player.m_nMoney = 84999;
  EXPECT_FALSE(BuyPlotAt85Percent(&plot));
  EXPECT_EQ(plot.House.nOwner, 0);
  EXPECT_EQ(plot.nState, kForSale);
  EXPECT_EQ(g_Player.m_nMoney, 84999);
  EXPECT_EQ(m_Scene.Count(&PlotRejectOfferAniLogic), 0);
}

TEST_F(SalesTest, ListingAndUnlisting) {
  PlotRecord& mine = PlacePlot(0, kHouse, 1, 0);
  PlotRecord& theirs = PlacePlot(1, kHouse, 0, 0);
  // Another owner's plot can be neither listed nor unlisted by the player, and its state stays 0.
  EXPECT_FALSE(PutPlotForSale(&theirs));
  EXPECT_FALSE(TakePlotOffSale(&theirs));
  EXPECT_EQ(theirs.nState, 0);
  mine.nTimeInState = 4000;
  ASSERT_TRUE(PutPlotForSale(&mine));
  EXPECT_EQ(mine.nState, kForSale);
  // Listing restarts the time in state from 0.
  EXPECT_EQ(mine.nTimeInState, 0u);

  struct Case {
    bool bRundown;
    uint32_t nIdle;
    int32_t nState;
    uint32_t nIdleAfter;
  };
  // Idle 25,000 drops to 15,000 and idle 8,000 stays. A run-down plot goes to state 18 with its
  // idle time kept.
  for (const Case& c : {Case{false, 25000, 0, 15000}, Case{false, 8000, 0, 8000}, Case{true, 25000, 18, 25000}}) {
    SCOPED_TRACE("rundown " + std::to_string(c.bRundown) + ", idle " + std::to_string(c.nIdle));
    // The cue log is cleared per case so each pass sees exactly one unlist sound.
    g_SoundCueCalls.clear();
    mine.House.bRundown = c.bRundown;
    mine.nState = kForSale;
    mine.nTimeInState = 3000;
    mine.nIdleTime = c.nIdle;
    ASSERT_TRUE(TakePlotOffSale(&mine));
    EXPECT_EQ(mine.nState, c.nState);
    EXPECT_EQ(mine.nTimeInState, 0u);
    EXPECT_EQ(mine.nIdleTime, c.nIdleAfter);
    EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayHouseForSaleUnlistSound"), 1);
  }
}

TEST_F(SalesTest, SellingToAnOffer) {
  PlotRecord& plot = PlacePlot(0, kHouse, 1, kOffer);
  plot.House.bRundown = true;
  plot.House.nAge = 9000;
  g_Player.m_nMoney = 1000;
  // A zero price, a third argument of 2, and a plot the player does not own (owner 0) are each
  // refused, and the 1,000 money is untouched.
  EXPECT_FALSE(SellPlotToOffer(0, &plot, 0));
  EXPECT_FALSE(SellPlotToOffer(85000, &plot, 2));
  EXPECT_FALSE(SellPlotToOffer(85000, &PlacePlot(1, kHouse, 0, kOffer), 0));
  EXPECT_EQ(g_Player.m_nMoney, 1000);
  ASSERT_TRUE(SellPlotToOffer(85000, &plot, 0));
  // 1,000 + 85,000. A run-down house goes back to the market in kPlotStateRundown with its age
  // reset and a full hold-off.
  EXPECT_EQ(g_Player.m_nMoney, 86000);
  EXPECT_EQ(plot.House.nOwner, 0);
  EXPECT_EQ(plot.nState, kPlotStateRundown);
  EXPECT_EQ(plot.House.nAge, 0u);
  EXPECT_EQ(plot.nMarketHoldOff, kMarketHoldOffMs);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 85000);
  EXPECT_EQ(Stat(kStatMoneyEarned), 85000);
  EXPECT_EQ(Stat(kStatPlotsSold), 1);
  EXPECT_EQ(Stat(kStatHousesSold), 1);
  EXPECT_EQ(m_Scene.Count(&PlotSoldAniLogic), 1);

  // A shop is a plot sold, not a house.
  PlotRecord& shop = PlacePlot(2, kShop, 1, kOffer);
  ASSERT_TRUE(SellPlotToOffer(50000, &shop, 0));
  // The shop goes back to state 0 and counts only in kStatPlotsSold, not kStatHousesSold.
  EXPECT_EQ(shop.nState, 0);
  EXPECT_EQ(Stat(kStatPlotsSold), 2);
  EXPECT_EQ(Stat(kStatHousesSold), 1);
  // Near the cap only what fits is earned.
  g_Player.m_nMoney = kMaxMoney - 100;
  // kMaxMoney - 100 + 50,000 stops at kMaxMoney. Only the 100 that fits goes into WorldEarnings,
  // making 85,000 + 50,000 + 100.
  ASSERT_TRUE(SellPlotToOffer(50000, &PlacePlot(3, kHouse, 1, kOffer), 0));
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 85000 + 50000 + 100);
}

TEST_F(SalesTest, OwnershipChangeToAnOwnerOutsideZeroAndOneKeepsTheOwner) {
  PlotRecord& plot = PlacePlot(0, kHouse, 1, kForSale);
  plot.House.nAge = 500;
  // Owner 5 is outside 0 and 1, so the owner and age stay. The plot still leaves the market (state
  // 0) and gets the hold-off.
  ChangePlotOwner(5, &plot);
  EXPECT_EQ(plot.House.nOwner, 1);
  EXPECT_EQ(plot.House.nAge, 500u);
  EXPECT_EQ(plot.nState, 0);
  EXPECT_EQ(plot.nMarketHoldOff, kMarketHoldOffMs);
  // The same owner again keeps the age.
  ChangePlotOwner(1, &plot);
  EXPECT_EQ(plot.House.nAge, 500u);
  EXPECT_EQ(plot.nMarketHoldOff, 0u);
}

TEST_F(SalesTest, HousePermit) {
  PlotRecord& house = PlacePlot(0, kHouse, 1, 0);
  int32_t nCost = 0;
  bool bAvailable = true;
  // Without a permit service on the map, the cost is reported but bAvailable is false and
  // BuyHousePermit refuses.
  ASSERT_TRUE(GetHousePermitCost(&house, &nCost, &bAvailable));
  EXPECT_EQ(nCost, 25000);
  EXPECT_FALSE(bAvailable);
  g_Player.m_nMoney = 100000;
  EXPECT_FALSE(BuyHousePermit(&house));

  // A permit service plot owned by the player makes the permit available.
  PlacePlot(1, kPermitService, 1, 0);
  ASSERT_TRUE(GetHousePermitCost(&house, &nCost, &bAvailable));
  EXPECT_TRUE(bAvailable);
  // 24,999 is one short of the 25,000 permit cost; 25,000 pays it exactly.
  g_Player.m_nMoney = 24999;
  EXPECT_FALSE(BuyHousePermit(&house));
  g_Player.m_nMoney = 25000;
  ASSERT_TRUE(BuyHousePermit(&house));
  EXPECT_TRUE(house.House.bPermit);
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(Stat(kStatPermitsBought), 1);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayHouseBuyPermitSound"), 1);
  g_Player.m_nMoney = 25000;
  // A house that already has a permit cannot buy a second one.
  EXPECT_FALSE(BuyHousePermit(&house));

  // The bought partnership makes it available too; a shop or somebody else's house takes none.
  ResetMapMgr();
  SetOwnedPartnerships({kPermitService});
  ASSERT_TRUE(GetHousePermitCost(&PlacePlot(0, kHouse, 1, 0), &nCost, &bAvailable));
  EXPECT_TRUE(bAvailable);
  EXPECT_FALSE(BuyHousePermit(&PlacePlot(1, kShop, 1, 0)));
  EXPECT_FALSE(BuyHousePermit(&PlacePlot(2, kHouse, 0, 0)));
  // Model 99 has no house data, so GetHousePermitCost itself returns false.
  EXPECT_FALSE(GetHousePermitCost(&PlacePlot(3, 99, 1, 0), &nCost, &bAvailable));
}

TEST_F(SalesTest, RentComesFromThePlayersIdleHouses) {
  struct Case {
    const char* pszName;
    int32_t nModel, nOwner, nState;
    int32_t nRent;
  };
  // Only the player's houses in state 0 or 9 pay rent, at the model's first rent of 2,000. Listed,
  // offered, damaged and repairing houses, houses of other owners and shops pay none.
  const Case kCases[] = {
      {"idle house", kHouse, 1, 0, 2000},   {"mail", kHouse, 1, 9, 2000}, {"for sale", kHouse, 1, kForSale, 0},
      {"offer", kHouse, 1, kOffer, 0},      {"damaged", kHouse, 1, 1, 0}, {"repairing", kHouse, 1, 2, 0},
      {"somebody else's", kHouse, 0, 0, 0}, {"a shop", kShop, 1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    // One plot per case; the reset keeps earlier cases off the map.
    ResetMapMgr();
    PlacePlot(0, c.nModel, c.nOwner, c.nState);
    EXPECT_EQ(ComputeIdleHouseRent(), c.nRent);
  }
}

TEST_F(SalesTest, CollectingRent) {
  PlacePlot(0, kHouse, 1, 0);
  PlacePlot(1, kOtherHouse, 1, 9);
  PlacePlot(2, kHouse, 1, kForSale);
  PlacePlot(3, kHouse, 0, 0);
  // The rent order starts active with 15,000 ms on it. Collecting restarts it with elapsed 0 and
  // the full kRentCycleMs.
  g_Player.m_Orders[kOrderRent] = TimedOrder{true, 0, 15000, 15000};
  ASSERT_TRUE(CollectRent());
  // Plot 0 pays 2,000 and plot 1 (kOtherHouse in state 9) pays 3,000. The listed plot and the plot
  // owned by someone else pay nothing: 5,000 in all.
  EXPECT_EQ(g_Player.m_nMoney, 5000);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 5000);
  // Only the idle house shows the collection.
  const std::vector<CSprite*> icons = m_Scene.Sprites(&PlotCollectRentAniLogic);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(GetLogicPlot(icons[0]), &g_Plots[0]);
  // The collection holds every event for 3 s.
  for (const EventTimer& timer : {g_EventMgr.m_Damage, g_EventMgr.m_Sale, g_EventMgr.m_Offer, g_EventMgr.m_Power})
    EXPECT_EQ(timer.nCountdown, 3000u);
  EXPECT_EQ(Stat(kStatRentCollections), 1);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nElapsed, 0u);
  EXPECT_EQ(g_Player.m_Orders[kOrderRent].nDuration, kRentCycleMs);
  // At the cap nothing more is earned, and the cycle still runs.
  g_Player.m_nMoney = kMaxMoney;
  ASSERT_TRUE(CollectRent());
  EXPECT_EQ(Stat(kStatMoneyEarned), 5000);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 5000);
  EXPECT_EQ(Stat(kStatRentCollections), 2);
}

TEST_F(SalesTest, RentIsZeroWhileEveryHouseIsForSale) {
  PlacePlot(0, kHouse, 1, kForSale);
  PlacePlot(1, kOtherHouse, 1, kForSale);
  EXPECT_EQ(ComputeIdleHouseRent(), 0);
  // Collection still succeeds with no rent to take, and it shows no icon.
  ASSERT_TRUE(CollectRent());
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(m_Scene.Count(&PlotCollectRentAniLogic), 0);
}

TEST_F(SalesTest, RentDisplayLooksPastTheRunningJobs) {
  struct Case {
    const char* pszName;
    int32_t nModel, nState, nJob, nJobData;
    int32_t nRent;
  };
  // Far apart: no neighbour changes the appeal.
  const Case kCases[] = {
      {"idle house", kHouse, 0, kJobNone, 0, 2000},
      {"a house for sale counts here", kHouse, kForSale, kJobNone, 0, 2000},
      {"upgrading", kHouse, 4, kJobUpgrade, 0, 2400},
      {"demolishing", kHouse, 5, kJobDemolish, 0, 0},
      {"constructing the other house on a lot", 0, 6, kJobConstruct, kOtherHouse, 3000},
      {"a shop brings its own rent", kShop, 0, kJobShopServing, 0, 500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    ResetMapMgr();
    PlotRecord& plot = PlacePlot(0, c.nModel, 1, c.nState);
    // A running job points at its own plot; with no job, nPlot is -1.
    plot.Job.nPlot = c.nJob != kJobNone ? 0 : -1;
    plot.Job.nType = c.nJob;
    plot.Job.nData = c.nJobData;
    PlacePlot(1, kHouse, 0, 0).xMap = 5000;
    EXPECT_EQ(ComputeRentIncome(), c.nRent);
  }
}

TEST_F(SalesTest, ShopIncome) {
  for (int32_t i = 0; i < 3; ++i)
    PlacePlot(i, kHouse, i == 0 ? 1 : 0, 0);
  PlacePlot(3, kShop, 1, 0);
  // 800 + 50 x 3 = 950 is raised to 1000; the staffing service doubles before that.
  EXPECT_EQ(GetShopIncome(kShop), 1000);
  PlacePlot(4, kStaffing, 1, 0);
  // 950 x 2 = 1,900, already above the 1,000 floor.
  EXPECT_EQ(GetShopIncome(kShop), 1900);
  // Without house data: 1000 + 100 per house, doubled.
  EXPECT_EQ(GetShopIncome(99), 2600);
  ResetMapMgr();
  // At least one house is counted.
  EXPECT_EQ(GetShopIncome(99), 1100);
}

TEST_F(SalesTest, BankInterest) {
  g_FeatureMgr.m_nBankInterestRate = 5;
  g_FeatureMgr.m_nBankAdvisorInterestRate = 10;
  struct Case {
    const char* pszName;
    int32_t nBankPlots;
    bool bPartnership, bAdvisor;
    int32_t nMoney, nInterest;
  };
  // The rate is divided by the number of banks, with at least one counted, and never falls below
  // 1. The interest steps down to a multiple of 100. For example, 5 / 2 = 2, and 1,234,567 x 2 % =
  // 24,691 becomes 24,600. 5 % gives 61,728, which becomes 61,700. The advisor's 10 % gives
  // 123,456, which becomes 123,400. Six banks give 5 / 6 = 0, raised to 1, so 1 % of 1,000,000.
  // 1,999 x 5 % = 99 becomes 0.
  const Case kCases[] = {
      {"two banks: rate 2", 2, false, false, 1234567, 24600},
      {"no bank counts as one", 0, false, false, 1234567, 61700},
      {"the partnership is a bank", 1, true, false, 1234567, 24600},
      {"advisor", 1, false, true, 1234567, 123400},
      {"rate never below 1", 6, false, false, 1000000, 10000},
      {"below 100 gives nothing", 1, false, false, 1999, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    ResetMapMgr();
    SetOwnedPartnerships({});
    // Player-owned bank plots at indexes 0 and up. The partnership case adds a second bank without
    // a second plot.
    for (int32_t i = 0; i < c.nBankPlots; ++i)
      PlacePlot(i, kBank, 1, 0);
    if (c.bPartnership)
      SetOwnedPartnerships({kBank});
    g_Player.m_nMoney = c.nMoney;
    EXPECT_EQ(GetBankInterest(c.bAdvisor), c.nInterest);
  }
  // A rate of exactly 100 gives the whole money; two banks halve it.
  ResetMapMgr();
  SetOwnedPartnerships({});
  g_FeatureMgr.m_nBankInterestRate = 100;
  g_Player.m_nMoney = 1234567;
  // Unrounded, unlike the other cases: with two banks, 50 % of 1,234,567 is 617,283, which steps
  // down to 617,200.
  EXPECT_EQ(GetBankInterest(false), 1234567);
  PlacePlot(0, kBank, 1, 0);
  PlacePlot(1, kBank, 1, 0);
  EXPECT_EQ(GetBankInterest(false), 617200);
  // Somebody else's bank shares nothing.
  PlacePlot(1, kBank, 0, 0);
  EXPECT_EQ(GetBankInterest(false), 1234567);
}

}  // namespace

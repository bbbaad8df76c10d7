// The structure rules over records on a small map made in the test: value, rent and offer goldens, upgrades,
// damage and its compounding, the dirty-park and help-wanted events, and the 152-byte saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "game/play/ActionMgr.h"
#include "game/world/StructureRules.h"
#include "tests/game/world/MapTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace {

constexpr int32_t kHouse = 40;  // a four-bedroom house, also the level's model of bedroom id 4
constexpr int32_t kShop = 16;
constexpr int32_t kPark = 23;
constexpr int32_t kPlant = 260;
constexpr int32_t kCheapHouse = 41;

// Plot 0 is prime and plot 1 is not. The park test shows that sub-state 3 stops the map events
// while 2 lets them run.
class StructureRulesTest : public kivtest::MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    HouseData& house = DefineModel(kHouse, kHouseKindHouse);
    const int32_t values[4] = {100000, 120000, 140000, 160000};
    const int32_t rents[4] = {1000, 1200, 1400, 1600};
    std::copy(values, values + 4, house.nValues);
    std::copy(rents, rents + 4, house.nRents);
    house.nBedrooms = 4;
    DefineModel(kCheapHouse, kHouseKindHouse).nValues[0] = 10000;
    HouseData& shop = DefineModel(kShop, kHouseKindShop);
    shop.nValues[0] = 50000;
    shop.nRents[0] = 1000;
    DefineModel(kPark, kHouseKindPark);
    DefineModel(kPlant, kHouseKindPower).nPower = 40;
    DefineModel(206, kHouseKindService);
    // Bedroom id 4 resolves to kHouse. Records made with model 4 take kHouse's values and the
    // bedroom upgrade items.
    g_LevelMgr.m_BedroomModels[4] = kHouse;
    // Plot 0 is prime, plot 1 is not.
    g_MapMgr.m_nPlots = 2;
    for (int32_t i = 0; i < 2; ++i) {
      g_Plots[i].nPlot = i;
      g_Plots[i].nState = kPlotStateIdle;
    }
    g_Plots[0].Prime = 1;
    g_nPlaySubState = 2;
    g_ActionMgr.Clear();
  }
  void TearDown() override {
    g_ActionMgr.Clear();
    MapTest::TearDown();
  }
  // A record of the model on a plot, with some upgrades done.
  static HouseRecord Make(int32_t nModel, int32_t nPlot, int32_t nUpgrades = 0) {
    HouseRecord house;
    EXPECT_TRUE(CreateHouseRecord(&house, nModel, nPlot, 1));
    for (int32_t i = 0; i < nUpgrades; ++i)
      house.Upgrades[i].bFilled = true;
    return house;
  }
  // Counts the calls that start with the prefix; rfind at position 0 tests only the start.
  static int32_t CountCalls(const std::vector<std::string>& calls, const std::string& sPrefix) {
    return static_cast<int32_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& s) { return s.rfind(sPrefix, 0) == 0; }));
  }
};

TEST_F(StructureRulesTest, ValueGoldens) {
  struct Case {
    const char* pszName;
    int32_t nModel, nPlot, nUpgrades;
    bool bRundown, bAppraised;
    int32_t nAppeal, nAdjust, nValue;
  };
  // Appeal is held to ±95 %: 100,000 x 195 % = 195,000 and 10,000 x 5 % = 500. The adjustment adds
  // to the appeal, so 10 - 10 leaves the two-upgrade value of 140,000. Run-down halves 193,500 to
  // 96,750. Bedroom id 4 with three upgrades gives kHouse's 160,000.
  const Case kCases[] = {
      {"prime, appraised, appeal 12", kHouse, 0, 1, false, true, 12, 0, 193500},
      {"run down", kHouse, 0, 1, true, true, 12, 0, 96750},
      {"plain", kHouse, 1, 0, false, false, 0, 0, 100000},
      {"appeal above 95", kHouse, 1, 0, false, false, 200, 0, 195000},
      {"appeal below -95", kCheapHouse, 1, 0, false, false, -300, 0, 500},
      {"adjustment cancels appeal", kHouse, 1, 2, false, false, 10, -10, 140000},
      // 10,000 x 113 / 100 is 11,300 exactly; 10,000 x 1.13 falls just below it and would step to 11,250.
      {"percent taken before dividing", kCheapHouse, 1, 0, false, false, 13, 0, 11300},
      {"shop: no appeal in the value", kShop, 1, 0, false, false, 20, 0, 50000},
      {"bedroom id", 4, 1, 3, false, false, 0, 0, 160000},
  };
  for (const Case& c : kCases) {
    HouseRecord house = Make(c.nModel, c.nPlot, c.nUpgrades);
    house.bRundown = c.bRundown;
    house.bAppraised = c.bAppraised;
    house.nAppeal = c.nAppeal;
    EXPECT_EQ(GetHouseValue(&house, c.nAdjust), c.nValue) << c.pszName;
  }
  HouseRecord house = Make(kHouse, 0, 1);
  house.bAppraised = true;
  house.nAppeal = 12;
  EXPECT_EQ(GetHouseOfferPrice(&house), 164450);  // 193,500 x 85 % = 164,475, down to 50
  EXPECT_EQ(GetHouseTopValue(&house), 258000);    // 160,000 -> 192,000 -> 230,400 -> 258,048
  HouseRecord none;
  // An unset record and a null record are both worth 0.
  EXPECT_EQ(GetHouseValue(&none, 0), 0);
  EXPECT_EQ(GetHouseValue(nullptr, 0), 0);
}

TEST_F(StructureRulesTest, RentGoldens) {
  HouseRecord house = Make(kHouse, 0, 2);    // 1,400 on a prime plot
  EXPECT_EQ(GetHouseRent(&house, 0), 1600);  // x 120 % = 1,680, down to 100
  house.bStaged = true;
  EXPECT_EQ(GetHouseRent(&house, 0), 2400);  // 1,600 x 150 %
  house.nAppeal = 7;
  EXPECT_EQ(GetHouseRent(&house, 0), 2550);  // 2,400 x 107 % = 2,568, down to 25
  house.bRundown = true;
  EXPECT_EQ(GetHouseRent(&house, 0), 0);
  EXPECT_EQ(GetHouseNextRent(&house), 2975);  // no rundown step: 1,600 -> 1,900 -> 2,850 -> 2,975

  HouseRecord shop = Make(kShop, 1);
  shop.nAppeal = 20;
  EXPECT_EQ(GetHouseRent(&shop, 0), 1200);  // the appeal counts in a shop's rent

  // A prime plot raises the base value by 20 %. With no plot there is no prime step.
  EXPECT_EQ(GetHouseBaseValue(kHouse, &g_Plots[0]), 120000);
  EXPECT_EQ(GetHouseBaseValue(kHouse, nullptr), 100000);
  EXPECT_EQ(GetHouseBaseRent(kHouse, &g_Plots[0], -300), 50);  // 1,200 x 5 %
  // Model 99 has no data, so its base rent is 0.
  EXPECT_EQ(GetHouseBaseRent(99, nullptr, 0), 0);
}

TEST_F(StructureRulesTest, NextValueSkipsRundownAndStopsAtThreeUpgrades) {
  HouseRecord house = Make(kHouse, 1, 1);
  house.bRundown = true;
  // Run-down is skipped: the next step is the two-upgrade value on a plot that is not prime,
  // 140,000, and rent 1,400.
  EXPECT_EQ(GetHouseNextValue(&house), 140000);
  EXPECT_EQ(GetHouseNextRent(&house), 1400);
  HouseRecord full = Make(kHouse, 1, 3);
  full.bRundown = true;
  EXPECT_EQ(GetHouseNextValue(&full), GetHouseValue(&full, 0));
  // With three upgrades the next value is the current one, run-down included: 160,000 / 2 =
  // 80,000. The next rent is the run-down rent of 0.
  EXPECT_EQ(GetHouseNextValue(&full), 80000);
  EXPECT_EQ(GetHouseNextRent(&full), 0);
}

TEST_F(StructureRulesTest, UpgradeSlots) {
  HouseRecord byBedrooms = Make(4, 1);
  for (int32_t i = 0; i < kHouseUpgradeSlots; ++i) {
    // A record made by bedroom id gets upgrade items numbered 13 up in slot order. A model of its
    // own, like 57, gets items of 0.
    EXPECT_EQ(byBedrooms.Upgrades[i].nItemID, 13 + i);
    EXPECT_FALSE(byBedrooms.Upgrades[i].bFilled);
  }
  DefineModel(57, kHouseKindHouse);
  const HouseRecord direct = Make(57, 1);
  EXPECT_EQ(direct.Upgrades[0].nItemID, 0);
  EXPECT_EQ(direct.Upgrades[3].nItemID, 0);

  EXPECT_TRUE(CanUpgradeHouse(&byBedrooms));
  EXPECT_EQ(GetLastUpgradeId(&byBedrooms), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_TRUE(AddHouseUpgrade(&byBedrooms));
    EXPECT_EQ(CountHouseUpgrades(&byBedrooms), n);
    // After n upgrades, the last upgrade id is that of slot n - 1, which is 12 + n. It is 0 before
    // any.
    EXPECT_EQ(GetLastUpgradeId(&byBedrooms), 12 + n);
  }
  const HouseRecord before = byBedrooms;
  // The fourth AddHouseUpgrade is refused even though a fourth slot exists, and memcmp shows no
  // slot changed.
  EXPECT_FALSE(AddHouseUpgrade(&byBedrooms));
  EXPECT_EQ(std::memcmp(&before.Upgrades, &byBedrooms.Upgrades, sizeof(before.Upgrades)), 0);
  EXPECT_TRUE(IsHouseFullyUpgraded(&byBedrooms));
  EXPECT_FALSE(CanUpgradeHouse(&byBedrooms));

  // Upgrades count from the first slot up to the first not done.
  HouseRecord gap = Make(kHouse, 1);
  gap.Upgrades[0].bFilled = true;
  gap.Upgrades[2].bFilled = true;
  EXPECT_EQ(CountHouseUpgrades(&gap), 1);

  HouseRecord shop = Make(kShop, 1);
  // Shops take no upgrades, and an unowned house cannot be upgraded.
  EXPECT_FALSE(AddHouseUpgrade(&shop));
  HouseRecord market = Make(kHouse, 1);
  market.nOwner = 0;
  EXPECT_FALSE(CanUpgradeHouse(&market));
}

TEST_F(StructureRulesTest, CreateRefusesBadArgumentsAndLeavesTheRecord) {
  HouseRecord house;
  house.nOfferPrice = 77;
  // Plot -1, an unknown model and owner 2 are each refused, and the record keeps its 77. Owner 0
  // is accepted and resets the offer price.
  EXPECT_FALSE(CreateHouseRecord(&house, kHouse, -1, 1));
  EXPECT_FALSE(CreateHouseRecord(&house, 99, 0, 1));  // no such model
  EXPECT_FALSE(CreateHouseRecord(&house, kHouse, 0, 2));
  EXPECT_EQ(house.nOfferPrice, 77);
  EXPECT_TRUE(CreateHouseRecord(&house, kHouse, 0, 0));
  EXPECT_EQ(house.nOfferPrice, 0);
  InitHouseRecord(&house);
  // InitHouseRecord leaves the record with no plot (-1).
  EXPECT_EQ(house.nPlot, -1);
}

TEST_F(StructureRulesTest, UpgradeAndDamageNames) {
  // The string table maps upgrade ids to these keys: id 7 reads the 2BR_3STAR text, 24 the
  // 6BR_4STAR text, and 0 and 25 the default. Id 1 gives "None".
  AddStrings(
      "[string]\nID=KIS_HOUSE_UPGRADE_2BR_3STAR\nval=Back deck\n"
      "[string]\nID=KIS_HOUSE_UPGRADE_DEFAULT\nval=Upgrade\n"
      "[string]\nID=KIS_HOUSE_UPGRADE_6BR_4STAR\nval=" +
      std::string(124, 'x') + "\xC3\xA9" +
      "\n"
      "[string]\nID=KIS_DAMAGE_CATEGORY_PEST\nval=termites\n");
  const std::string sFirst = GetHouseUpgradeName(7);
  const std::string sSecond = GetHouseUpgradeName(0);
  EXPECT_EQ(sFirst, "Back deck");  // each call keeps its own text
  EXPECT_EQ(sSecond, "Upgrade");
  EXPECT_EQ(GetHouseUpgradeName(25), "Upgrade");
  EXPECT_EQ(GetHouseUpgradeName(1), "None");
  // 124 'x' plus a two-byte UTF-8 character make 126 bytes. Cutting at 125 would split that
  // character, so the whole character is dropped.
  EXPECT_EQ(GetHouseUpgradeName(24), std::string(124, 'x'));  // cut to 125 bytes at a whole character

  // Plumbing and structural have built-in names. The pest name comes from the table, and numbers
  // outside the categories give an empty string.
  EXPECT_EQ(GetDamageCategoryName(kDamagePlumbing), "plumbing");
  EXPECT_EQ(GetDamageCategoryName(kDamageStructural), "structural");
  EXPECT_EQ(GetDamageCategoryName(kDamagePest), "termites");
  EXPECT_EQ(GetDamageCategoryName(0), "");
  EXPECT_EQ(GetDamageCategoryName(5), "");
}

TEST_F(StructureRulesTest, PowerDoublesWithTheRepairService) {
  HouseRecord plant = Make(kPlant, 1);
  // The plant's 40 doubles to 80 with partnership 207 owned. A house supplies no power.
  EXPECT_EQ(GetStructurePower(&plant), 40);
  AddOwnedPartnership(207);
  EXPECT_EQ(GetStructurePower(&plant), 80);
  HouseRecord house = Make(kHouse, 1);
  EXPECT_EQ(GetStructurePower(&house), 0);
}

// The first category a seeded pick chooses, with the number of draws it takes from the generator.
struct Pick {
  int32_t nCategory;
  int32_t nDraws;
};
// Runs one pick from the seed, then replays the generator from the same seed and counts draws
// until its state matches the state after the pick. The count is capped at 10. The pick also
// records the category as the previous one and sets the damage flag to 1.
Pick PickFrom(uint32_t nSeed, int32_t nPrevious) {
  HouseRecord house;
  EXPECT_TRUE(CreateHouseRecord(&house, kHouse, 1, 1));
  house.nPrevDamageCategory = nPrevious;
  plat::SeedRandom(nSeed);
  EXPECT_TRUE(PickHouseDamage(&house));
  EXPECT_EQ(house.nDamageCategory, house.nPrevDamageCategory);
  EXPECT_EQ(house.nDamageFlag, 1);
  const uint32_t nAfter = plat::GetRandomState();
  plat::SeedRandom(nSeed);
  int32_t nDraws = 0;
  while (plat::GetRandomState() != nAfter && nDraws < 10) {
    plat::Random();
    ++nDraws;
  }
  return {house.nDamageCategory, nDraws};
}

TEST_F(StructureRulesTest, DamageDrawsAvoidThePreviousCategoryForSixDrawsAtMost) {
  // Seeds whose first draws give: a new category at once; the previous one, then another; six repeats.
  uint32_t nOnce = 0, nTwice = 0, nSix = 0;
  bool bOnce = false, bTwice = false, bSix = false;
  // Simulates draws as Random() % 4 + 1 to find three seeds. One draws a category other than 2 at
  // once. One draws 2 then another. One draws 2 six times. Scanning stops when all three are found
  // or after 200,000 seeds.
  for (uint32_t nSeed = 1; nSeed < 200000 && !(bOnce && bTwice && bSix); ++nSeed) {
    plat::SeedRandom(nSeed);
    int32_t draws[6];
    for (int32_t& d : draws)
      d = plat::Random() % 4 + 1;
    // The length of the leading run equal to the first draw; it is 6 when all six match.
    const int32_t nRepeats =
        static_cast<int32_t>(std::find_if(draws, draws + 6, [&](int32_t d) { return d != draws[0]; }) - draws);
    if (!bOnce && draws[0] != 2) {
      nOnce = nSeed;
      bOnce = true;
    }
    if (!bTwice && draws[0] == 2 && draws[1] != 2) {
      nTwice = nSeed;
      bTwice = true;
    }
    if (!bSix && draws[0] == 2 && nRepeats == 6) {
      nSix = nSeed;
      bSix = true;
    }
  }
  ASSERT_TRUE(bOnce && bTwice && bSix);
  const Pick once = PickFrom(nOnce, 2);
  EXPECT_NE(once.nCategory, 2);
  EXPECT_EQ(once.nDraws, 1);
  const Pick twice = PickFrom(nTwice, 2);
  EXPECT_NE(twice.nCategory, 2);
  EXPECT_EQ(twice.nDraws, 2);
  const Pick six = PickFrom(nSix, 2);
  EXPECT_EQ(six.nCategory, 2);  // the sixth draw is kept even though it repeats
  EXPECT_EQ(six.nDraws, 6);

  HouseRecord damaged = Make(kHouse, 1);
  damaged.nDamageCategory = kDamagePest;
  // A house already damaged and a shop each get no pick.
  EXPECT_FALSE(PickHouseDamage(&damaged));
  HouseRecord shop = Make(kShop, 1);
  EXPECT_FALSE(PickHouseDamage(&shop));
}

TEST_F(StructureRulesTest, CompoundDamageStepsOncePerIntervalUpToThree) {
  struct Case {
    int32_t nIntervalSecs;
    uint32_t nFirstStepMs;
  };
  // An interval of 0 or below falls back to 30 s; 45 s is used as given.
  for (const Case c : {Case{0, 30000}, Case{-5, 30000}, Case{45, 45000}}) {
    g_LevelMgr.m_nDamageCompoundIntervalSecs = c.nIntervalSecs;
    g_SoundCueCalls.clear();
    kivtest::PlotAniScene scene;
    ASSERT_TRUE(scene.Up());
    HouseRecord house = Make(kHouse, 1);
    house.nDamageCategory = kDamagePlumbing;
    std::vector<uint32_t> steps;
    // Time moves in 100 ms steps to five intervals. Stages come only at 1, 2 and 3 intervals, and
    // none after 3. Each stage plays one cue and puts one icon on plot 1.
    for (uint32_t t = 0; t <= 5 * c.nFirstStepMs; t += 100) {
      const int32_t nBefore = house.nCompoundStage;
      UpdateCompoundDamage(&house, t);
      if (house.nCompoundStage != nBefore)
        steps.push_back(t);
    }
    EXPECT_EQ(steps, (std::vector<uint32_t>{c.nFirstStepMs, 2 * c.nFirstStepMs, 3 * c.nFirstStepMs}))
        << c.nIntervalSecs;
    EXPECT_EQ(house.nCompoundStage, 3);
    EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayHouseDamageCompoundSound"), 3);
    const std::vector<CSprite*> icons = scene.Sprites(&PlotCompoundAniLogic);
    EXPECT_EQ(icons.size(), 3u);
    for (const CSprite* pIcon : icons)
      EXPECT_EQ(GetLogicPlot(pIcon), &g_Plots[1]);
  }
  EXPECT_FALSE(g_Bar.m_Holder.bReopenRequested);  // plot 1 is not selected

  // A jump in time (a loaded game) lands on stage 3 with one cue; the selected plot refreshes the bar.
  g_LevelMgr.m_nDamageCompoundIntervalSecs = 0;
  g_MapMgr.m_nSelectedPlot = 1;
  g_SoundCueCalls.clear();
  HouseRecord house = Make(kHouse, 1);
  house.nDamageCategory = kDamagePlumbing;
  // One update far in the future jumps straight to stage 3 with a single cue.
  UpdateCompoundDamage(&house, 4000000000u);
  EXPECT_EQ(house.nCompoundStage, 3);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayHouseDamageCompoundSound"), 1);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
}

TEST_F(StructureRulesTest, ClearingDamageDropsItsTimedCommandsOnly) {
  HouseRecord house = Make(kHouse, 1);
  house.nDamageCategory = kDamageElectrical;
  house.nCompoundStage = 2;
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(50, 0, 0, 0, 1000));
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(51, 0, 0, 0, 1000));
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedPostCommand, 0, 0, 0, 1000));
  // The commands numbered 50 and 51 are dropped with the damage. The post command stays, leaving
  // one pending.
  ClearHouseDamage(&house);
  EXPECT_EQ(house.nDamageCategory, 0);
  EXPECT_EQ(house.nCompoundStage, 0);
  EXPECT_EQ(house.nPrevDamageCategory, 0);
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 1);
}

TEST_F(StructureRulesTest, ParkGetsDirtyAfterItsFirstThenItsIntervalTime) {
  PlotRecord& plot = g_Plots[1];
  ASSERT_TRUE(CreateHouseRecord(&plot.House, kPark, 1, 1));
  const uint32_t nFirst = g_LevelMgr.m_nParkDirtyFirstTimeSecs * 1000u;
  const uint32_t nAgain = g_LevelMgr.m_nParkDirtyIntervalSecs * 1000u;
  ASSERT_NE(nFirst, nAgain);
  // The first event needs more than nFirst: exactly nFirst leaves the park idle. On the event, the
  // state changes, the time in state goes to 0, the count rises, and the bar is asked to reopen.
  CheckParkDirtyEvent(&plot.House, &plot, nFirst);
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  plot.nTimeInState = nFirst + 1;
  CheckParkDirtyEvent(&plot.House, &plot, nFirst + 1);
  EXPECT_EQ(plot.nState, kPlotStateParkDirty);
  EXPECT_EQ(plot.nTimeInState, 0u);
  EXPECT_EQ(plot.House.nParkDirtyCount, 1);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);

  plot.nState = kPlotStateIdle;
  // Later events wait the interval instead of the first time, with the same strict "more than".
  CheckParkDirtyEvent(&plot.House, &plot, nAgain);
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  CheckParkDirtyEvent(&plot.House, &plot, nAgain + 1);
  EXPECT_EQ(plot.nState, kPlotStateParkDirty);
  EXPECT_EQ(plot.House.nParkDirtyCount, 2);

  // Nothing while the cleaning service is owned, outside play, for another record or another kind.
  plot.nState = kPlotStateIdle;
  AddOwnedPartnership(202);
  CheckParkDirtyEvent(&plot.House, &plot, 10000000);
  SetOwnedPartnerships({});
  g_nPlaySubState = 3;
  CheckParkDirtyEvent(&plot.House, &plot, 10000000);
  g_nPlaySubState = 2;
  HouseRecord other = plot.House;
  // A copy of the record is not the plot's own House, so nothing happens even at 10,000,000.
  CheckParkDirtyEvent(&other, &plot, 10000000);
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  EXPECT_EQ(plot.House.nParkDirtyCount, 2);
}

TEST_F(StructureRulesTest, ShopAsksForHelpUpToTheLevelsMaximum) {
  PlotRecord& plot = g_Plots[0];
  ASSERT_TRUE(CreateHouseRecord(&plot.House, kShop, 0, 1));
  plot.Job.nPlot = 0;
  plot.Job.nType = 9;
  plot.Job.nElapsed = 12345;
  g_LevelMgr.m_nHelpWantedMaxEvents = 2;
  const uint32_t nFirst = g_LevelMgr.m_nHelpWantedFirstTimeSecs * 1000u;
  const uint32_t nAgain = g_LevelMgr.m_nHelpWantedIntervalSecs * 1000u;
  ASSERT_LT(nFirst, nAgain);

  AddOwnedPartnership(206);  // the staffing service keeps shops staffed
  // Even past the interval, the owned staffing partnership stops the event.
  CheckHelpWantedEvent(&plot.House, &plot, nAgain + 1);
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  SetOwnedPartnerships({});

  CheckHelpWantedEvent(&plot.House, &plot, nFirst);
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  CheckHelpWantedEvent(&plot.House, &plot, nFirst + 1);
  EXPECT_EQ(plot.nState, kPlotStateHelpWanted);
  // The event saves the running job's elapsed time and clears the job: type 0, plot -1.
  EXPECT_EQ(plot.House.nSavedJobTime, 12345u);
  EXPECT_EQ(plot.Job.nType, 0);
  EXPECT_EQ(plot.Job.nPlot, -1);
  EXPECT_EQ(plot.House.nHelpWantedCount, 1);

  plot.nState = kPlotStateIdle;
  CheckHelpWantedEvent(&plot.House, &plot, nFirst + 1);  // the second waits the interval
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  CheckHelpWantedEvent(&plot.House, &plot, nAgain + 1);
  EXPECT_EQ(plot.nState, kPlotStateHelpWanted);
  plot.nState = kPlotStateIdle;
  // With m_nHelpWantedMaxEvents at 2, a third event never comes, however late.
  CheckHelpWantedEvent(&plot.House, &plot, 100000000);  // the maximum is reached
  EXPECT_EQ(plot.nState, kPlotStateIdle);
  EXPECT_EQ(plot.House.nHelpWantedCount, 2);
}

TEST_F(StructureRulesTest, SavedFormIsFieldByFieldWithTheAgeBeforeTheStage) {
  HouseRecord house = Make(4, 3, 2);
  house.nOwner = 1;
  house.nDamageCategory = 3;
  house.nDamageFlag = 1;
  house.nPrevDamageCategory = 2;
  house.nOfferPrice = 164450;
  house.nOfferOwner = 7;
  house.nAge = 0xA1B2C3D4u;
  house.nCompoundStage = 2;
  house.bPermit = true;
  house.nAppeal = -12;
  house.nLotAppeal = 9;
  house.nPaintColour = 4;
  house.bLightning207 = true;
  house.nParkDirtyCount = 5;
  house.nHelpWantedCount = 6;
  house.nSavedJobTime = 4321;
  house.bStaged = true;
  house.nPowerUse = 33;

  uint8_t block[kHouseRecordBytes + 8];
  // Filling with 0xEE shows SaveHouseRecord writes exactly kHouseRecordBytes and leaves the byte
  // after them alone.
  std::memset(block, 0xEE, sizeof(block));
  EXPECT_EQ(SaveHouseRecord(block, &house), block + kHouseRecordBytes);
  EXPECT_EQ(block[kHouseRecordBytes], 0xEE);
  // Each pair is an offset and the 32-bit word there. The age 0xA1B2C3D4 is at 32 and the stage 2
  // at 36. The upgrade slots close the block as id/filled pairs: 13/1, 14/1, 15/0, 16/0. Model 4
  // is stored as given, not as kHouse.
  const std::pair<size_t, int32_t> kWords[] = {
      {0, 3},    {4, 4},     {8, 1},    {12, 3},   {20, 2},   {24, 164450}, {28, 7},   {32, int32_t(0xA1B2C3D4u)},
      {36, 2},   {44, 1},    {48, 0},   {52, -12}, {56, 9},   {60, 4},      {72, 1},   {76, 5},
      {80, 6},   {84, 4321}, {100, 1},  {116, 33}, {120, 13}, {124, 1},     {128, 14}, {132, 1},
      {136, 15}, {140, 0},   {144, 16}, {148, 0},
  };
  for (const auto& [nOffset, nValue] : kWords)
    EXPECT_EQ(Kiv_GetI32(block + nOffset), nValue) << "offset " << nOffset;

  HouseRecord loaded;
  EXPECT_EQ(LoadHouseRecord(block, &loaded), block + kHouseRecordBytes);
  uint8_t again[kHouseRecordBytes];
  SaveHouseRecord(again, &loaded);
  // Loading and saving again gives the same bytes, so every field survives the round trip.
  EXPECT_EQ(std::memcmp(block, again, kHouseRecordBytes), 0);

  // Any word other than 0 reads as true.
  Kiv_PutI32(block + 104, 7);
  Kiv_PutI32(block + 40, -1);
  LoadHouseRecord(block, &loaded);
  EXPECT_TRUE(loaded.bAppraised);
  EXPECT_TRUE(loaded.bInspected);
  EXPECT_FALSE(loaded.bBankAdvisor);
}

}  // namespace

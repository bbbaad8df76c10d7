// A level played headless on the scene: builds, orders, rent, a shop, a bank, damage and its repair, the
// market, and the resources at their caps. Every amount and the moment of every change of money is pinned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/play/GoalMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/world/EventMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUtils.h"
#include "game/world/Sales.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/world/WorldSim.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/OwnedPartnerships.h"

namespace {

constexpr int32_t kLot = 0;
constexpr int32_t kHouse1 = 7;
constexpr int32_t kHouse2 = 8;
constexpr int32_t kShop = 30;
constexpr int32_t kBank = 204;
constexpr uint32_t kFrameMs = 50;

struct ScriptStep {
  uint32_t nTime;
  std::function<void()> run;
};

struct MoneyChange {
  uint32_t nTime;
  int32_t nMoney;
  bool operator==(const MoneyChange&) const = default;
};

// Lets gtest print a MoneyChange when the logged and expected vectors differ; equality comes from
// the defaulted operator== above.
std::ostream& operator<<(std::ostream& os, const MoneyChange& change) {
  return os << change.nTime << ": " << change.nMoney;
}

int32_t CountCalls(const std::vector<std::string>& calls, const std::string& sCall) {
  return static_cast<int32_t>(std::count(calls.begin(), calls.end(), sCall));
}

class LevelSimTest : public kivtest::SceneRecordTest {
protected:
  // Order matters here: ResetWorld clears the house data and the feature settings and sets the
  // level to 0 and the town to 1, so the models, rates and level values must come after it, and
  // BuildMap must come last because it creates house records of the models just defined.
  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ResetWorld();
    DefineModels();
    // The bank pays 5 %, 10 % with an advisor, every 20 s; damage compounds from level 1.
    g_FeatureMgr.m_nBankInterestRate = 5;
    g_FeatureMgr.m_nBankAdvisorInterestRate = 10;
    g_FeatureMgr.m_nBankInterestPeriodInSeconds = 20;
    g_FeatureMgr.m_nUnlockLevelsCompoundDamage = 1;
    g_LevelMgr.m_nDamageCompoundIntervalSecs = 30;
    g_nCurrentLevel = 10;
    g_nCurrentTown = 2;
    g_Track = 1;
    g_nPlaySubState = 2;
    // A fixed seed makes every random pick, such as the damage chosen at 16 s, repeat from run to
    // run, so the pinned amounts and times hold.
    plat::SeedRandom(1);
    BuildMap();
  }
  void TearDown() override {
    ResetWorld();
    ResetBar();
    g_Wap.Term();
    SceneRecordTest::TearDown();
  }
  // Called from both SetUp and TearDown, so each test starts from cleared globals and leaves none
  // behind.
  static void ResetWorld() {
    ResetMapMgr();
    HD_Clear();
    g_FeatureMgr.Clear();
    g_LevelMgr.ResetForTests();
    g_Player.Reset();
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    ResetUserProfile(&g_CurrentUser);
    g_GoalMgr.Reset();
    // The level's bar: its tab records place what rises over the tabs.
    InitBar(1);
    SetOwnedPartnerships({});
    g_SoundCueCalls.clear();
    g_EventMgr = CEventMgr{};
    g_bCheatMode = false;
    g_bFastWorkers = false;
    g_GameTime = 0;
    g_FrameDelta = 0;
    g_nCurrentLevel = 0;
    g_nCurrentTown = 1;
    g_Track = 1;
  }
  static void DefineModels() {
    kivtest::DefineSimModel(kLot, kHouseKindLot, 1);
    // Each house model gets four value and rent steps, each 10 % of the base above the last: house
    // 1 has values 100000, 110000, 120000, 130000 and rents 2000, 2200, 2400, 2600.
    for (auto [nModel, nBedrooms, nValue, nRent] : {std::tuple{kHouse1, 1, 100000, 2000}, {kHouse2, 2, 150000, 3000}}) {
      HouseData& house = kivtest::DefineSimModel(nModel, kHouseKindHouse, nValue);
      house.nBedrooms = nBedrooms;
      for (int32_t i = 0; i < 4; ++i) {
        house.nValues[i] = nValue + i * nValue / 10;
        house.nRents[i] = nRent + i * nRent / 10;
      }
    }
    // The entries are workers, seconds and materials, as the repair cost read at 51 s shows: 2
    // workers and 20 s as listed, but 120 materials rather than 100.
    g_HouseData[kHouse1].Jobs[kHouseJobConstruct] = {2, 10, 200};
    g_HouseData[kHouse1].Jobs[kHouseJobRepair] = {2, 20, 100};
    HouseData& shop = kivtest::DefineSimModel(kShop, kHouseKindShop, 50000);
    shop.nProfitBase = 800;
    shop.nProfitPerHouse = 100;
    shop.Jobs[kHouseJobConstruct] = {1, 8, 300};
    kivtest::DefineSimModel(kBank, kHouseKindService, 200000).Jobs[kHouseJobConstruct] = {1, 10, 400};
  }
  // Six plots 250 px apart in two rows of three, each reached from 350 px to its left.
  static void BuildMap() {
    const int32_t models[6] = {kLot, kHouse1, kLot, kLot, kHouse1, kHouse2};
    const int32_t owners[6] = {1, 1, 1, 1, 0, 0};
    for (int32_t i = 0; i < 6; ++i) {
      // Columns fall at x 400, 650 and 900 and rows at y 250 and 500; each path runs along y + 60
      // from x - 350 to x.
      const int32_t x = 400 + (i % 3) * 250;
      const int32_t y = 250 + (i / 3) * 250;
      PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
      ASSERT_NE(pPlot, nullptr);
      ASSERT_TRUE(CreateHouseRecord(&pPlot->House, models[i], i, owners[i]));
      ASSERT_TRUE(AddPlotPathPoint(pPlot, x - 350, y + 60));
      ASSERT_TRUE(AddPlotPathPoint(pPlot, x, y + 60));
      g_MapMgr.m_PlotOrder[i] = i;
    }
    // The caps test sees the first bank interest arrive at 20000 ms.
    g_MapMgr.m_nBankTimer = 20000;
  }
  // This sets the resources without logging them, so callers set m_nLastMoney right after;
  // otherwise the first frame would log the start amount.
  static void StartResources(int32_t nMoney, int32_t nWorkers, int32_t nMaterials) {
    g_Player.m_nMoney = nMoney;
    g_Player.m_nWorkers = nWorkers;
    g_Player.m_nMaterials = nMaterials;
  }
  // Frames of 50 ms up to nEnd: the script's steps of a frame run before its managers.
  void RunUntil(uint32_t nEnd, const std::vector<ScriptStep>& script,
                const std::function<void()>& afterFrame = nullptr) {
    // Each frame advances the clock, runs the steps whose time equals the new time, and then
    // updates the world. A step time that is not a multiple of kFrameMs never runs. Because money
    // is compared after the update, a purchase shows at its own step time: the order at 4000 logs
    // 477500, which is 22500 below the start.
    while (g_GameTime < nEnd) {
      kivtest::AdvanceWorldClocks(kFrameMs);
      for (const ScriptStep& step : script)
        if (step.nTime == g_GameTime)
          step.run();
      kivtest::UpdateWorld();
      // Only changes are logged, so a frame whose gains and costs cancel leaves no entry.
      if (g_Player.m_nMoney != m_nLastMoney) {
        m_MoneyLog.push_back({g_GameTime, g_Player.m_nMoney});
        m_nLastMoney = g_Player.m_nMoney;
      }
      if (afterFrame)
        afterFrame();
    }
  }
  static int32_t Earned() { return g_LevelStats.m_anCounters[kStatMoneyEarned]; }
  static int32_t Spent() { return g_LevelStats.m_anCounters[kStatMoneySpent]; }

  std::vector<MoneyChange> m_MoneyLog;
  int32_t m_nLastMoney = 0;
};

TEST_F(LevelSimTest, PlayedLevelEarnsItsGoldenMoney) {
  StartResources(500000, 4, 1000);
  // Without this, the first logged change would be compared against 0 and would not be the first
  // real change in money.
  m_nLastMoney = g_Player.m_nMoney;
  PlotRecord* p[6];
  for (int32_t i = 0; i < 6; ++i)
    p[i] = &g_Plots[i];
  // The construction starts at 1, 2 and 3 s leave no entry, since money first moves at 4000.
  const std::vector<ScriptStep> script = {
      {1000, [&] { EXPECT_TRUE(StartConstructJob(p[0], kHouse1)); }},
      {2000, [&] { EXPECT_TRUE(StartConstructJob(p[2], kShop)); }},
      {3000, [&] { EXPECT_TRUE(StartConstructJob(p[3], kBank)); }},
      {4000, [&] { EXPECT_TRUE(g_Player.OrderMaterials(1)); }},
      {5000, [&] { EXPECT_TRUE(g_Player.OrderWorkers(0)); }},
      {16000,
       [&] {
         EXPECT_TRUE(PickHouseDamage(&p[1]->House));
         p[1]->nState = 1;
         p[1]->nTimeInState = 0;
       }},
      {51000,
       [&] {
         PlotJobCost cost;
         ASSERT_TRUE(GetRepairJobCost(p[1], &cost));
         EXPECT_EQ(cost.nWorkers, 2);
         EXPECT_EQ(cost.nSeconds, 20);
         EXPECT_EQ(cost.nMaterials, 120);
         EXPECT_TRUE(StartRepairJob(p[1]));
       }},
      {60000,
       [&] {
         // The callback below records when this plot falls back to state 0, which is pinned at
         // 100000.
         p[5]->nState = 3;
         p[5]->nTimeInState = 0;
       }},
      {80000,
       [&] {
         EXPECT_TRUE(PutPlotForSale(p[0]));
         p[4]->nState = 3;
         p[4]->nTimeInState = 0;
       }},
      {82000,
       [&] {
         EXPECT_EQ(CountMarketPressure(p[4]), 3);
         // The money drops from 512600 to 427600 here, which is 85000, or 85 % of house 1's base
         // value of 100000.
         EXPECT_TRUE(BuyPlotAt85Percent(p[4]));
       }},
      {83000,
       [&] {
         p[0]->nState = 7;
         p[0]->nTimeInState = 0;
         p[0]->House.nOfferPrice = 95000;
       }},
      {84000,
       [&] {
         // This sale lifts the money from 427600 to 522600, exactly the 95000 offer.
         EXPECT_TRUE(SellPlotToOffer(95000, p[0], 0));
         EXPECT_EQ(p[0]->nMarketHoldOff, kMarketHoldOffMs);
       }},
  };
  int32_t nMaterials = g_Player.m_nMaterials;
  int32_t nWorkers = g_Player.m_nWorkers;
  std::vector<std::pair<uint32_t, int32_t>> materialDeliveries;
  std::vector<std::pair<uint32_t, int32_t>> workerDeliveries;
  uint32_t nStageOneAt = 0;
  uint32_t nTimeoutAt = 0;
  RunUntil(110000, script, [&] {
    // Only rises are recorded, so materials spent on jobs leave no entry and the single delivery
    // shows as 350 on hand at 8950.
    if (g_Player.m_nMaterials > nMaterials)
      materialDeliveries.emplace_back(g_GameTime, g_Player.m_nMaterials);
    if (g_Player.m_nWorkers > nWorkers)
      workerDeliveries.emplace_back(g_GameTime, g_Player.m_nWorkers);
    nMaterials = g_Player.m_nMaterials;
    nWorkers = g_Player.m_nWorkers;
    if (nStageOneAt == 0 && p[1]->House.nCompoundStage == 1)
      nStageOneAt = g_GameTime;
    // The time guard keeps this check from firing before the 60 s step forces plot 5 into state 3.
    if (nTimeoutAt == 0 && g_GameTime > 60000 && p[5]->nState == 0) {
      nTimeoutAt = g_GameTime;
      EXPECT_EQ(p[5]->nIdleTime, 90000u);
    }
    // The step at 84000 set the hold-off to kMarketHoldOffMs, and the world update of that same
    // frame has already taken off one frame's 50 ms.
    if (g_GameTime == 84000) {
      EXPECT_EQ(p[0]->nMarketHoldOff, kMarketHoldOffMs - kFrameMs);
    }
  });

  const std::vector<MoneyChange> expected = {
      {4000, 477500},  {5000, 427500},  {15000, 431500}, {30000, 433500}, {34250, 455100},  {41250, 456300},
      {45000, 458300}, {54250, 481200}, {60000, 483200}, {71250, 484400}, {74250, 508600},  {75000, 512600},
      {82000, 427600}, {84000, 522600}, {90000, 526600}, {94250, 552900}, {101250, 554100}, {105000, 558100},
  };
  EXPECT_EQ(m_MoneyLog, expected);
  EXPECT_EQ((std::vector<std::pair<uint32_t, int32_t>>{{8950, 350}}), materialDeliveries);
  EXPECT_EQ((std::vector<std::pair<uint32_t, int32_t>>{{9950, 5}}), workerDeliveries);
  EXPECT_EQ(nStageOneAt, 45950u);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayHouseDamageCompoundSound"), 1);
  EXPECT_EQ(nTimeoutAt, 100000u);
  EXPECT_EQ(p[5]->House.nOwner, 0);
  EXPECT_EQ(p[4]->House.nOwner, 1);
  EXPECT_EQ(p[0]->House.nOwner, 0);
  EXPECT_EQ(p[0]->nState, 0);
  EXPECT_EQ(p[1]->nState, 0);
  EXPECT_EQ(p[1]->House.nDamageCategory, 0);
  EXPECT_EQ(g_Player.m_nMaterials, 230);
  // The earned and spent totals balance the log: 500000 + 215600 - 157500 = 558100, the last
  // logged amount.
  EXPECT_EQ(Earned(), 215600);
  EXPECT_EQ(Spent(), 157500);
  EXPECT_EQ(g_LevelStats.m_anCounters[kStatRentCollections], 7);
  // The collections held the events 3 s, and nothing here counts them down.
  for (const EventTimer& timer : {g_EventMgr.m_Damage, g_EventMgr.m_Sale, g_EventMgr.m_Offer, g_EventMgr.m_Power})
    EXPECT_EQ(timer.nCountdown, 3000u);
}

TEST_F(LevelSimTest, ResourcesAtTheirCaps) {
  StartResources(99000000, 98, 999900);
  m_nLastMoney = g_Player.m_nMoney;
  SetOwnedPartnerships({kBank});
  const std::vector<ScriptStep> script = {
      {1000,
       [] {
         // Ordering workers takes 50000 here, the same as in the first test, and they arrive 4950
         // ms later in both tests: at 5950 here and at 9950 after the 5000 order there.
         EXPECT_FALSE(g_Player.OrderWorkers(1));
         EXPECT_TRUE(g_Player.OrderWorkers(0));
         EXPECT_FALSE(g_Player.OrderMaterials(0));
       }},
  };
  uint32_t nWorkersAt = 0;
  uint32_t nIconAt = 0;
  RunUntil(45000, script, [&] {
    if (nWorkersAt == 0 && g_Player.m_nWorkers == 99)
      nWorkersAt = g_GameTime;
    // The bought bank's payment shows its coin over the money tab, lower while another tab is open.
    const CSprite* pIcon = nullptr;
    // The loop walks every sprite and keeps the last one whose id and callback match; any other
    // sprite with id 2101 is ignored.
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == 2101 && p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &BankInterestIconLogic)
        pIcon = static_cast<const CSprite*>(p);
    if (nIconAt == 0 && pIcon != nullptr) {
      nIconAt = g_GameTime;
      EXPECT_EQ(pIcon->m_nX, 162 - 83);
      EXPECT_EQ(pIcon->m_nY, 638);
      EXPECT_EQ(pIcon->m_nZ, 2590 - 1);
    }
  });
  EXPECT_EQ(nIconAt, 20000u);
  EXPECT_EQ(nWorkersAt, 5950u);
  // 98952000 + 1047999 = 99999999, so the interest at 20 s adds only what fits up to kMaxMoney.
  const std::vector<MoneyChange> expected = {{1000, 98950000}, {15000, 98952000}, {20000, kMaxMoney}};
  EXPECT_EQ(m_MoneyLog, expected);
  // The later rent and interest find no room and count nothing.
  EXPECT_EQ(Earned(), 2000 + 1047999);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 2000 + 1047999);
  EXPECT_EQ(g_LevelStats.m_anCounters[kStatRentCollections], 3);
}

}  // namespace

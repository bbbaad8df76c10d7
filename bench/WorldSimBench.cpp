// The town map's simulation, headless on the null devices: a town of 60 plots (three maps of 20, as the map
// holds 24) with every plot busy (houses built, painted and razed again by trucks of workers, shops serving,
// banks paying), 100 ms frames, 10 game minutes per map. The target is at least 1,000 x real time: the
// x_realtime counter divides the town's 10 game minutes by the wall time of its three maps.
#include <benchmark/benchmark.h>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "bench/BenchScene.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUtils.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/world/WorldSim.h"

namespace {

constexpr int32_t kMaps = 3;
constexpr int32_t kPlotsPerMap = 20;
constexpr uint32_t kFrameMs = 100;
constexpr uint32_t kGameMsPerMap = 10 * 60 * 1000;
constexpr int32_t kLot = 0;
constexpr int32_t kHouse = 7;
constexpr int32_t kPark = 40;
constexpr int32_t kShop = 30;
constexpr int32_t kBank = 204;

void DefineModels() {
  HD_Clear();
  kivtest::DefineSimModel(kLot, kHouseKindLot, 1);
  HouseData& house = kivtest::DefineSimModel(kHouse, kHouseKindHouse, 100000);
  house.nBedrooms = 1;
  for (int32_t i = 0; i < 4; ++i) {
    house.nValues[i] = 100000 + i * 10000;
    house.nRents[i] = 2000 + i * 200;
  }
  house.Jobs[kHouseJobConstruct] = {2, 10, 200};
  house.Jobs[kHouseJobPaint] = {1, 6, 50};
  house.Jobs[kHouseJobDemolish] = {1, 5, 0};
  kivtest::DefineSimModel(kPark, kHouseKindPark, 20000).nAppeal = 10;
  HouseData& shop = kivtest::DefineSimModel(kShop, kHouseKindShop, 50000);
  shop.nProfitBase = 800;
  shop.nProfitPerHouse = 100;
  kivtest::DefineSimModel(kBank, kHouseKindService, 200000);
}

// The scene on the null devices with the game's logics, and a level that keeps going.
class WorldFixture {
public:
  WorldFixture() {
    m_bReady = InitBenchScene(m_Display, g_Wap) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0;
    DefineModels();
    g_FeatureMgr.Clear();
    g_FeatureMgr.m_nBankInterestRate = 5;
    g_FeatureMgr.m_nBankAdvisorInterestRate = 10;
    g_FeatureMgr.m_nBankInterestPeriodInSeconds = 20;
    g_nCurrentLevel = 10;
    g_nCurrentTown = 2;
    g_Track = 2;
    g_nPlaySubState = 2;
    plat::SeedRandom(1);
  }
  ~WorldFixture() {
    ResetMapMgr();
    g_Wap.Term();
    HD_Clear();
  }
  bool IsReady() const { return m_bReady; }

  // Twenty plots in four rows of five, each reached along a road from the left of the screen.
  static void SetUpMap() {
    // The previous map's sprites go with it, as when a level moves to its next map: left running, their logics
    // would take over the new map's plots and the town would update every earlier map again each frame.
    ClearMap();
    g_Player.Reset();
    for (int32_t i = 0; i < kPlotsPerMap; ++i) {
      const int32_t x = 120 + (i % 5) * 190;
      const int32_t y = 140 + (i / 5) * 130;
      PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
      const int32_t nModel = i < 13 ? kLot : i == 13 ? kPark : i < 17 ? kShop : kBank;
      CreateHouseRecord(&pPlot->House, nModel, i, 1);
      AddPlotPathPoint(pPlot, -40, y + 60);
      AddPlotPathPoint(pPlot, x - 60, y + 60);
      AddPlotPathPoint(pPlot, x, y + 60);
      g_MapMgr.m_PlotOrder[i] = i;
    }
    g_MapMgr.m_nBankTimer = 20000;
  }

  // Every plot gets its next job as soon as it has none: a lot is built on, a house painted or razed.
  static void KeepBusy() {
    g_Player.m_nMoney = 1000000;
    g_Player.m_nWorkers = kMaxWorkers;
    g_Player.m_nMaterials = kMaxMaterials;
    for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
      PlotRecord* pPlot = &g_Plots[i];
      if (pPlot->Job.nType != kJobNone)
        continue;
      switch (GetHouseKind(&pPlot->House)) {
        case kHouseKindLot:
          StartConstructJob(pPlot, kHouse);
          break;
        case kHouseKindHouse:
          if (pPlot->House.nPaintColour == 0)
            StartPaintJob(pPlot, 1 + i % 4);
          else
            StartDemolishJob(pPlot);
          break;
        case kHouseKindShop:
          StartShopServingJob(pPlot);
          break;
        case kHouseKindService:
          StartBankInterestJob(pPlot);
          break;
        default:
          break;
      }
    }
  }

  // Answers how many jobs the map started.
  static int32_t RunMap() {
    SetUpMap();
    g_GameTime = 0;
    for (uint32_t t = 0; t < kGameMsPerMap; t += kFrameMs) {
      kivtest::AdvanceWorldClocks(kFrameMs);
      KeepBusy();
      kivtest::UpdateWorld();
      // The sound trace keeps a line per call; a real level keeps nothing.
      g_SoundCueCalls.clear();
    }
    return g_MapMgr.m_nJobSerial - 1;
  }

private:
  CKivDisplayMgrD3DWin m_Display;
  bool m_bReady = false;
};

void BM_WorldSimTown60Plots10Minutes(benchmark::State& state) {
  WorldFixture world;
  if (!world.IsReady()) {
    state.SkipWithError("the scene could not be made");
    return;
  }
  int32_t nEarned = 0;
  int32_t nJobs = 0;
  for (auto _ : state) {
    nJobs = 0;
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    for (int32_t nMap = 0; nMap < kMaps; ++nMap)
      nJobs += WorldFixture::RunMap();
    nEarned = g_LevelStats.m_anCounters[kStatMoneyEarned];
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kGameMsPerMap) / 1000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // What a town earned in its 10 minutes: rent, shop income and interest show the plots were busy.
  state.counters["earned_per_town"] = static_cast<double>(nEarned);
  state.counters["jobs_per_town"] = static_cast<double>(nJobs);
}
BENCHMARK(BM_WorldSimTown60Plots10Minutes)->Unit(benchmark::kMillisecond);

}  // namespace

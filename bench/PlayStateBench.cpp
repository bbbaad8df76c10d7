// The play state's once-a-second save of the running game into the game-data block in memory, on a default
// level (level 4, the second town, track 2) set up from the shipped archive. The target: under 5 % of a 16 ms
// frame, 800 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "bench/BenchScene.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/GameDataBlock.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/Talks.h"

namespace {

class DefaultLevelFixture {
public:
  DefaultLevelFixture() {
    // The level's talks are read through the archives' language wrapper, as the game sets it up.
    g_pRezWrapRezMgr = &g_RezWrapRezMgr;
    m_bReady = InitBenchScene(m_Display, g_Wap) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0 &&
               g_RezMgr.Open(VELLACOR_COMMON_REZ) && g_TownMgr.Init() && HD_Setup();
    if (!m_bReady)
      return;
    g_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_");
    g_LevelMgr.SetLevel(2, 4);
    g_Track = g_LevelMgr.m_nTrack;
    g_nCurrentTown = g_LevelMgr.m_nTown;
    g_nCurrentLevel = g_LevelMgr.m_nLevel;
    m_bReady = SetupMapForLevel(g_nCurrentLevel, 0) && LoadTalks(g_nCurrentLevel, g_Track);
    m_State.m_nSubState = 2;
  }
  ~DefaultLevelFixture() {
    ResetMapMgr();
    g_Wap.Term();
    g_TownMgr.Term();
    HD_Clear();
    g_RezMgr.CloseAll();
  }

  bool m_bReady = false;
  CKivDisplayMgrD3DWin m_Display;
  CPlayState m_State;
};

void BM_SaveGameDataToMemory(benchmark::State& state) {
  static DefaultLevelFixture s_Fixture;
  if (!s_Fixture.m_bReady) {
    state.SkipWithError("the default level could not be set up");
    return;
  }
  std::vector<uint8_t> block(kGameDataBlockSize);
  size_t nBytes = 0;
  for (auto _ : state) {
    uint8_t* pEnd = s_Fixture.m_State.SaveGameData(block.data(), block.size());
    if (pEnd == nullptr) {
      state.SkipWithError("the save failed");
      return;
    }
    nBytes = static_cast<size_t>(pEnd - block.data());
    benchmark::DoNotOptimize(pEnd);
  }
  state.counters["bytes"] = static_cast<double>(nBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nBytes));
}
BENCHMARK(BM_SaveGameDataToMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

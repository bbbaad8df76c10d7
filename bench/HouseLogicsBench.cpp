// A full map's house and plot logics per frame: 24 plots (owned cottages, rundown houses for sale, half-built
// lots, damaged houses, a selected park with its circle, power plants) with every logic sprite and the
// children they make, updated and drawn on the recording device in 16 ms frames. Beside it, the scene
// benchmark's frame (trivial logics, a tenth re-sorted and a hundredth replaced per frame) at the same object
// count: the target is a house-logic frame within 2x of that.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sprite.h"
#include "bench/BenchScene.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayRun.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/RadiusMgr.h"
#include "platform/os/Random.h"
#include "tests/game/world/MapStatesScene.h"
#include "tests/game/world/WorldSim.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int32_t kColumns = 6;
constexpr int32_t kRows = 4;
// Long enough for every fade and pop-in to settle into its steady state.
constexpr int32_t kWarmUpFrames = 200;

class HouseLogicsFixture {
public:
  HouseLogicsFixture() {
    m_bReady = InitBenchScene(m_Display, g_Wap, &m_pRec) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0 &&
               kivtest::OpenMapStatesContent(VELLACOR_COMMON_REZ);
    if (!m_bReady)
      return;
    ResetMapMgr();
    g_nPlaySubState = 2;
    g_GameTime = 0;
    const kivtest::MapState states[] = {kivtest::MapState::kOwnedCottage, kivtest::MapState::kRundownForSale,
                                        kivtest::MapState::kHalfBuilt,    kivtest::MapState::kDamaged,
                                        kivtest::MapState::kPark,         kivtest::MapState::kPlant};
    PlotRecord* pPark = nullptr;
    for (int32_t i = 0; i < kColumns * kRows; ++i) {
      const kivtest::MapState eState = states[(i + i / kColumns) % 6];
      PlotRecord* pPlot = kivtest::PlaceMapState(eState, 90 + (i % kColumns) * 170, 130 + (i / kColumns) * 130);
      m_bReady = m_bReady && pPlot != nullptr;
      if (pPlot != nullptr && eState == kivtest::MapState::kPark && pPark == nullptr)
        pPark = pPlot;
    }
    SelectPlot(pPark);
    m_bReady = m_bReady && CreatePlotSelectionSprite() && CreatePlotHoverSprite() && g_RadiusMgr.Init();
    for (int32_t i = 0; i < kWarmUpFrames; ++i) {
      Frame();
      ClearRecording();
    }
  }
  ~HouseLogicsFixture() {
    ResetMapMgr();
    g_RadiusMgr.Clear();
    g_Wap.Term();
    g_HouseImageMgr.ClearThemeName();
    HD_Clear();
    g_RezMgr.CloseAll();
  }

  void Frame() {
    kivtest::AdvanceWorldClocks(kFrameMs);
    g_RadiusMgr.Update();
    g_Wap.BeginDrawing();
    g_Wap.m_pDynamicMgr->Update(false);
    g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
    g_Wap.EndDrawing();
  }
  void ClearRecording() {
    if (m_pRec != nullptr)
      m_pRec->ClearCalls();
  }
  int32_t GetObjectCount() const { return g_Wap.m_pDynamicMgr->GetCount(); }

  bool m_bReady = false;
  CKivDisplayMgrD3DWin m_Display;
  plat::RecordingGfxDevice* m_pRec = nullptr;
};

// The scene benchmark's frame, with its own scene, at a given object count.
uint32_t g_nTrivialFrame = 0;

int32_t TrivialLogic(CDynamic* pObject) {
  const uint32_t uSerial = pObject->GetSerial();
  if ((uSerial * 7 + g_nTrivialFrame) % 100 == 0) {
    pObject->AddWapFlags(kDynFlagDelete);
  } else if ((uSerial + g_nTrivialFrame) % 10 == 0) {
    pObject->m_nZ = plat::Random() % 1000;
    pObject->AddWapFlags(kDynFlagResort);
  }
  pObject->m_nX = static_cast<int32_t>((uSerial * 13 + g_nTrivialFrame) % 1024);
  return 0;
}

void BM_SceneFrameAtTheSameCount(benchmark::State& state) {
  int32_t nObjects = 0;
  {
    HouseLogicsFixture houses;
    if (!houses.m_bReady) {
      state.SkipWithError("house logic scene set-up failed");
      return;
    }
    nObjects = houses.GetObjectCount();
  }
  CKivDisplayMgrD3DWin display;
  plat::RecordingGfxDevice* pRec = nullptr;
  CKivWap wap;
  if (!InitBenchScene(display, wap, &pRec)) {
    state.SkipWithError("scene set-up failed");
    return;
  }
  const CLogic* pTemplate = wap.m_pLogicMgr->CreateTemplate(&TrivialLogic, "Trivial", 0);
  wap.m_pImageMgr->AddImageBlank(16, 16, "bench_sprite", 1, true);
  CImageSet* pSet = wap.m_pImageMgr->FindImageSet("bench_sprite");
  plat::SeedRandom(7);
  auto TopUp = [&] {
    while (wap.m_pDynamicMgr->GetCount() < nObjects) {
      CSprite* pSprite =
          wap.m_pDynamicMgr->CreateSprite(1, 0, plat::Random() % 768, plat::Random() % 1000, pTemplate, 0);
      if (pSprite == nullptr)
        return;
      pSprite->SetImageSet(pSet, 1);
    }
  };
  TopUp();
  for (auto _ : state) {
    ++g_nTrivialFrame;
    wap.BeginDrawing();
    wap.m_pDynamicMgr->Update(true);
    wap.m_pDynamicMgr->Draw(wap.m_pPageMgr->m_pScreenPage);
    wap.EndDrawing();
    TopUp();
    state.PauseTiming();
    if (pRec != nullptr)
      pRec->ClearCalls();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(nObjects);
  wap.Term();
}
BENCHMARK(BM_SceneFrameAtTheSameCount)->Unit(benchmark::kMicrosecond);

void BM_HouseLogicsFrame(benchmark::State& state) {
  HouseLogicsFixture scene;
  if (!scene.m_bReady) {
    state.SkipWithError("house logic scene set-up failed");
    return;
  }
  for (auto _ : state) {
    scene.Frame();
    state.PauseTiming();
    scene.ClearRecording();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(scene.GetObjectCount());
}
BENCHMARK(BM_HouseLogicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

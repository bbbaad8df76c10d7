// Scene frames over a recording device: N sprites with trivial logics, 10% re-sorted and 1% deleted (and replaced)
// per frame, update + draw + replacement time per frame from 500 to 8,000 objects; and the creation and deletion of
// 8,000 and 16,000 sprites at one z, at rising z and at random z.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sprite.h"
#include "bench/BenchScene.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/Random.h"

namespace {

constexpr int32_t kZRange = 1000;
uint32_t g_nFrame = 0;

// One in ten objects moves to a new z each frame, one in a hundred asks to go.
int32_t TrivialLogic(CDynamic* pObject) {
  const uint32_t uSerial = pObject->GetSerial();
  if ((uSerial * 7 + g_nFrame) % 100 == 0) {
    pObject->AddWapFlags(kDynFlagDelete);
  } else if ((uSerial + g_nFrame) % 10 == 0) {
    pObject->m_nZ = plat::Random() % kZRange;
    pObject->AddWapFlags(kDynFlagResort);
  }
  pObject->m_nX = static_cast<int32_t>((uSerial * 13 + g_nFrame) % 1024);
  return 0;
}

int32_t IdleLogic(CDynamic*) {
  return 0;
}

class SceneFixture {
public:
  explicit SceneFixture(int32_t nObjects) : m_nObjects(nObjects) {
    m_bReady = InitBenchScene(m_Display, m_Wap, &m_pRec);
    if (!m_bReady)
      return;
    m_pTemplate = m_Wap.m_pLogicMgr->CreateTemplate(&TrivialLogic, "Trivial", 0);
    m_pIdle = m_Wap.m_pLogicMgr->CreateTemplate(&IdleLogic, "Idle", 0);
    m_Wap.m_pImageMgr->AddImageBlank(16, 16, "bench_sprite", 1, true);
    m_pSet = m_Wap.m_pImageMgr->FindImageSet("bench_sprite");
    plat::SeedRandom(7);
    TopUp();
  }
  ~SceneFixture() { m_Wap.Term(); }

  // Brings the population back to its size after deletions.
  void TopUp() {
    while (m_Wap.m_pDynamicMgr->GetCount() < m_nObjects) {
      CSprite* pSprite =
          m_Wap.m_pDynamicMgr->CreateSprite(1, 0, plat::Random() % 768, plat::Random() % kZRange, m_pTemplate, 0);
      if (pSprite == nullptr)
        return;
      pSprite->SetImageSet(m_pSet, 1);
    }
  }

  void Frame() {
    ++g_nFrame;
    m_Wap.BeginDrawing();
    m_Wap.m_pDynamicMgr->Update(true);
    m_Wap.m_pDynamicMgr->Draw(m_Wap.m_pPageMgr->m_pScreenPage);
    m_Wap.EndDrawing();
  }

  bool m_bReady = false;
  int32_t m_nObjects;
  CKivDisplayMgrD3DWin m_Display;
  plat::RecordingGfxDevice* m_pRec = nullptr;
  CKivWap m_Wap;
  CLogic* m_pTemplate = nullptr;
  CLogic* m_pIdle = nullptr;
  CImageSet* m_pSet = nullptr;
};

void BM_SceneUpdateAndDraw(benchmark::State& state) {
  SceneFixture scene(static_cast<int32_t>(state.range(0)));
  if (!scene.m_bReady) {
    state.SkipWithError("scene set-up failed");
    return;
  }
  for (auto _ : state) {
    scene.Frame();
    scene.TopUp();
    state.PauseTiming();
    if (scene.m_pRec != nullptr)
      scene.m_pRec->ClearCalls();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SceneUpdateAndDraw)
    ->Arg(500)
    // A snowy, rainy level's effects: 250 flakes, 320 drops and 40 candies (bench_weather).
    ->Arg(610)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

enum ZOrder { kOneZ, kRisingZ, kRandomZ };

int32_t ZOf(int64_t nOrder, int32_t i) {
  switch (nOrder) {
    case kOneZ:
      return 5;
    case kRisingZ:
      return i;
    default:
      return plat::Random() % kZRange;
  }
}

void CreateSprites(SceneFixture& scene, int32_t nCount, int64_t nOrder) {
  for (int32_t i = 0; i < nCount; ++i)
    scene.m_Wap.m_pDynamicMgr->CreateSprite(1, 0, 0, ZOf(nOrder, i), scene.m_pIdle, 0);
}

// Creation of N sprites into an empty scene (arguments: N, z order).
void BM_SceneCreateSprites(benchmark::State& state) {
  SceneFixture scene(0);
  if (!scene.m_bReady) {
    state.SkipWithError("scene set-up failed");
    return;
  }
  const int32_t nCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    plat::SeedRandom(11);
    CreateSprites(scene, nCount, state.range(1));
    state.PauseTiming();
    scene.m_Wap.m_pDynamicMgr->Clear();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(nCount);
}

// Deletion of N sprites, every one flagged, through one update (arguments: N, z order).
void BM_SceneDeleteSprites(benchmark::State& state) {
  SceneFixture scene(0);
  if (!scene.m_bReady) {
    state.SkipWithError("scene set-up failed");
    return;
  }
  const int32_t nCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    plat::SeedRandom(11);
    CreateSprites(scene, nCount, state.range(1));
    for (CDynamic* pObject = scene.m_Wap.m_pDynamicMgr->GetFirst(); pObject != nullptr;
         pObject = scene.m_Wap.m_pDynamicMgr->GetNext())
      pObject->AddWapFlags(kDynFlagDelete);
    state.ResumeTiming();
    scene.m_Wap.m_pDynamicMgr->Update(false);
  }
  state.counters["objects"] = static_cast<double>(nCount);
}

void CreateDeleteArgs(benchmark::internal::Benchmark* pBench) {
  pBench->ArgNames({"n", "zorder"});
  for (int64_t nOrder : {kOneZ, kRisingZ, kRandomZ})
    for (int64_t n : {8000, 16000})
      pBench->Args({n, nOrder});
}

BENCHMARK(BM_SceneCreateSprites)->Apply(CreateDeleteArgs)->Unit(benchmark::kMillisecond);
// Few iterations: the untimed creation before each one is the slow part when insertion walks the list.
BENCHMARK(BM_SceneDeleteSprites)->Apply(CreateDeleteArgs)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

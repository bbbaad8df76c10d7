// A snowy, rainy level's effects per frame over the recording device: 250 flakes, 320 drops and 40 candy-like
// sprites (a twinkle and a drift each), updated and drawn; bench_scene's BM_SceneUpdateAndDraw/610 is the plain
// scene's frame at the same object count.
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
#include "game/management/GameFrame.h"
#include "game/management/LogicRegistry.h"
#include "game/world/Weather.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/Random.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int32_t kCandies = 40;
constexpr int32_t kCandyKind = 2105;
// Long enough for every drop to have started falling and some flakes to have restarted.
constexpr int32_t kWarmUpFrames = 200;

// Stands in for a candy: its alpha pulses and it drifts across the screen, each frame.
int32_t CandyLikeLogic(CDynamic* p) {
  const uint32_t uPhase = g_GameTime / 4 + p->GetSerial() * 37;
  p->m_byTransparency = static_cast<uint8_t>(uPhase % 256 < 128 ? uPhase % 128 : 127 - uPhase % 128);
  p->m_uDrawFlags |= kVisualDrawTransparency;
  p->m_nX = static_cast<int32_t>((p->GetSerial() * 97 + g_GameTime / 20) % 1024);
  return 1;
}

class WeatherFixture {
public:
  WeatherFixture() {
    m_bReady = InitBenchScene(m_Display, g_Wap, &m_pRec) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0;
    if (!m_bReady)
      return;
    g_Wap.m_pImageMgr->AddImageBlank(9, 9, "GAME_SPECIALFX_SNOWFLAKES", 1, true);
    g_Wap.m_pImageMgr->AddImageBlank(6, 22, "GAME_SPECIALFX_RAIN", 1, true);
    g_Wap.m_pImageMgr->AddImageBlank(32, 32, "bench_candy", 1, true);
    const CLogic* pCandy = g_Wap.m_pLogicMgr->CreateTemplate(&CandyLikeLogic, "BenchCandyLike", 0);
    CImageSet* pCandySet = g_Wap.m_pImageMgr->FindImageSet("bench_candy");
    plat::SeedRandom(7);
    g_GameTime = 0;
    g_FrameDelta = kFrameMs;
    m_bReady = SpawnSnowFlakes() == kSnowFlakeCount && SpawnRainDrops() == kRainDropCount && pCandy != nullptr;
    for (int32_t i = 0; i < kCandies && m_bReady; ++i) {
      CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSprite(kCandyKind, 0, 100 + i * 12, 200, pCandy, 0);
      m_bReady = pSprite != nullptr;
      if (m_bReady)
        pSprite->SetImageSet(pCandySet, 1);
    }
    for (int32_t i = 0; i < kWarmUpFrames && m_bReady; ++i) {
      Frame();
      ClearRecording();
    }
  }
  ~WeatherFixture() {
    g_Wap.Term();
    g_GameTime = 0;
    g_FrameDelta = 0;
  }

  void Frame() {
    g_GameTime += kFrameMs;
    g_Wap.BeginDrawing();
    g_Wap.m_pDynamicMgr->Update(false);
    g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
    g_Wap.EndDrawing();
  }
  void ClearRecording() {
    if (m_pRec != nullptr)
      m_pRec->ClearCalls();
  }

  bool m_bReady = false;
  CKivDisplayMgrD3DWin m_Display;
  plat::RecordingGfxDevice* m_pRec = nullptr;
};

void BM_WeatherFrame(benchmark::State& state) {
  WeatherFixture scene;
  if (!scene.m_bReady) {
    state.SkipWithError("weather scene set-up failed");
    return;
  }
  for (auto _ : state) {
    scene.Frame();
    state.PauseTiming();
    scene.ClearRecording();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(g_Wap.m_pDynamicMgr->GetCount());
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

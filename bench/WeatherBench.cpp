// A snowy, rainy level's effects per frame over the recording device: 250 flakes, 320 drops and 40 twinkling
// star candies, updated and drawn; bench_scene's BM_SceneUpdateAndDraw/610 is the plain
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
#include "game/base/GameFrame.h"
#include "game/play/LogicRegistry.h"
#include "game/world/CandyMgr.h"
#include "game/world/Weather.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/Random.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int32_t kCandies = 40;
// Long enough for every drop to have started falling and some flakes to have restarted.
constexpr int32_t kWarmUpFrames = 200;

// Builds the scene once, spawns the snow, rain and candies, and then runs the warm-up frames, so
// that each timed frame starts from a settled state.
class WeatherFixture {
public:
  WeatherFixture() {
    // A failed scene or logic registration leaves m_bReady false and skips the rest of the set-up.
    m_bReady = InitBenchScene(m_Display, g_Wap, &m_pRec) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0;
    if (!m_bReady)
      return;
    g_Wap.m_pImageMgr->AddImageBlank(9, 9, "GAME_SPECIALFX_SNOWFLAKES", 1, true);
    g_Wap.m_pImageMgr->AddImageBlank(6, 22, "GAME_SPECIALFX_RAIN", 1, true);
    g_Wap.m_pImageMgr->AddImageBlank(32, 32, "GAME_CANDY_STAR01", 1, true);
    // A fixed seed gives the same spawn positions on every run, so the results can be compared.
    plat::SeedRandom(7);
    g_GameTime = 0;
    g_FrameDelta = kFrameMs;
    // The fixture is ready only when each spawner answers its full count.
    m_bReady = SpawnSnowFlakes() == kSnowFlakeCount && SpawnRainDrops() == kRainDropCount &&
               MakeBenchCandies(kCandies) == kCandies;
    for (int32_t i = 0; i < kWarmUpFrames && m_bReady; ++i) {
      Frame();
      // Clearing after each warm-up frame stops the recorded calls from piling up before the
      // timing starts.
      ClearRecording();
    }
  }
  // Puts the global clocks back to zero so that later benchmarks in the same program start fresh.
  ~WeatherFixture() {
    ResetCandyMgr();
    g_Wap.Term();
    g_GameTime = 0;
    g_FrameDelta = 0;
  }

  // Advances the game time before the candies and dynamics update, so each frame moves everything
  // by kFrameMs.
  void Frame() {
    g_GameTime += kFrameMs;
    g_Wap.BeginDrawing();
    UpdateCandies();
    g_Wap.m_pDynamicMgr->Update(false);
    g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
    g_Wap.EndDrawing();
  }
  void ClearRecording() {
    // m_pRec stays null if the scene set-up did not provide a recorder.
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
    // Clearing the recording is kept out of the measured time.
    state.PauseTiming();
    scene.ClearRecording();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(g_Wap.m_pDynamicMgr->GetCount());
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// A busy frame of the game, headless on the memory device, as a player with a 1280 x 800 screen sees it: the
// game started full screen there (the settings file's Display/FullScreen), so the output is the screen's whole
// 1280 x 800: the 1024 x 768 work screen scaled to the screen's height, in the middle of 1228 x 768 of the
// 1424 x 800 back frame, whose margins this game paints plain black (bars at the sides, timed with the rest).
// Level 8 of town 1 started through the title and the map, every lot built on, the bar open on a house's menu,
// particles rising and candies twinkling. The whole frame (OnIdle: the game's update, drawing, composition and
// presentation) per frame, as a multiple of a memcpy of the output's pixels and against the 60 fps budget, with
// the processor time the process spent in it; the game's own update (the play state's Update) timed apart on
// the same state, as its share of the frame (target under 10 %); and the resident memory at the busy frame
// (target under 300 MB). bench_frame's check-screen frame, presented at the same 1280 x 800, is the engine's
// figure to set the frame against. BUSY_PICTURE=FILE writes the last frame as a PPM picture.
// BM_RainyLevelAtRest is the weather's case: level 4 of town 1, whose rain falls over the whole field, started the
// same way and left at rest (nothing built, no bar menu, no particles), its frame timed the same way.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivStartup.h"
#include "bench/MemcpyYardstick.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameApp.h"
#include "game/play/PlayState.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/CandyMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "tests/game/screens/StartupDriver.h"

namespace {

constexpr int32_t kBusyLevel = 8;
constexpr int32_t kRainyLevel = 4;
constexpr int32_t kBarMenuHouse = 13;
constexpr int32_t kCandies = 40;
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 800;
// The player's settings file, under the data folder's default sub-folder and the game's own folder.
constexpr const char* kSettingsFolder = "Morvane/Vellacor";
constexpr const char* kFullScreenSettings = "[Display]\nFullScreen=1\n";
// Frames cut off a start that never gets to the level.
constexpr int kMaxFrames = 20000;

struct BusyRun {
  bool bReachedLevel = false;
  int32_t nLevel = 0;
  int32_t nPlots = 0;
  int32_t nBuilt = 0;
  int32_t nBarMenu = 0;
  int nFrames = 0;
  bool bFullScreen = false;
  // The presented picture, and the part of the back frame that is scaled into it.
  int nOutputWidth = 0;
  int nOutputHeight = 0;
  int nVisibleWidth = 0;
  int nVisibleHeight = 0;
  double dFrameMs = 0;
  // The processor time the process spent in those frames: on a machine shared with other work the frame's own
  // cost, without the time the process waited for the processor.
  double dFrameCpuMs = 0;
  // The play state's whole step, its drawing alone (the sprites' logics included) and those logics alone.
  int nPlaySteps = 0;
  double dPlayStepMs = 0;
  int nDraws = 0;
  double dDrawMs = 0;
  double dLogicsMs = 0;
  long nRssKb = 0;
};

// Every lot on the map built on with the first model the plot allows, the job finished at once.
int32_t BuildEveryLot(int32_t* pnPlots) {
  int32_t nBuilt = 0;
  *pnPlots = g_MapMgr.m_nPlots;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord* pPlot = &g_Plots[i];
    if (GetHouseKind(&pPlot->House) != kHouseKindLot || pPlot->Job.nType != kJobNone)
      continue;
    // The player owns the lot, as after buying it.
    pPlot->House.nOwner = 1;
    for (int32_t nModel = 1; nModel < 1000; ++nModel) {
      if (GetHouseKind(&pPlot->House) != kHouseKindLot)
        break;
      g_Player.m_nMoney = 100000000;
      g_Player.m_nWorkers = kMaxWorkers;
      g_Player.m_nMaterials = kMaxMaterials;
      if (!CanStartConstructJob(pPlot, nModel))
        continue;
      if (!StartConstructJob(pPlot, nModel))
        break;
      // The crew is done at once.
      pPlot->Job.bStarted = true;
      pPlot->Job.nElapsed = pPlot->Job.nDuration;
      if (CompletePlotJob(pPlot))
        ++nBuilt;
      break;
    }
  }
  return nBuilt;
}

// Selects the first plot with a house on it and opens the bar on its menu.
int32_t OpenBarOnHouse() {
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    if (GetHouseKind(&g_Plots[i].House) != kHouseKindHouse)
      continue;
    SelectPlot(&g_Plots[i]);
    RequestBarMenu(kBarMenuHouse, false);
    break;
  }
  return GetOpenBarMenuType();
}

// The game's application with a player who goes from the logo to the level straight away, then keeps it busy.
class CBusyFrameApp final : public kivtest::CStartupPlayerApp {
public:
  CBusyFrameApp(kivtest::CStartupClock& clock, int32_t nLevel, bool bBusy)
      : m_Clock(clock), m_nLevel(nLevel), m_bBusy(bBusy) {}

  void OnIdle() override {
    m_Clock.m_bFramesRunning = true;
    const double dCpuStart = kivtest::ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    CGameApp::OnIdle();
    const double dFrameMs = kivtest::StartupMsBetween(start, std::chrono::steady_clock::now());
    const double dFrameCpuMs = kivtest::ProcessCpuMs() - dCpuStart;
    const int32_t nKind = g_StateMgr.GetCurStateKind();
    if (m_nStage != kStageBusy && ++m_nFrames > kMaxFrames) {
      Close();
      return;
    }
    if (getenv("BUSY_TRACE") != nullptr && m_nFrames % 60 == 0)
      std::fprintf(stderr, "frame %d stage %d state %d sub %d level %d\n", m_nFrames, m_nStage, nKind,
                   g_pPlayState != nullptr ? g_pPlayState->m_nSubState : -1, g_nCurrentLevel);
    switch (m_nStage) {
      case kStageLogo:
        if (nKind == kStateIdLogo) {
          Post(plat::WM_KEYDOWN, plat::VK_SPACE);
          m_nStage = kStageTitle;
        } else if (nKind == kStateIdTitle) {
          m_nStage = kStageTitle;
        }
        break;
      case kStageTitle:
        if (nKind == kStateIdTitle && !IsFading()) {
          Post(plat::WM_COMMAND, static_cast<uintptr_t>(kTitleCmdPlay));
          m_nStage = kStageMap;
        }
        break;
      case kStageMap:
        if (nKind == kStateIdProgress && !IsFading()) {
          // A click on the level's button on the map: the first town's levels start straight away.
          Post(plat::WM_COMMAND, static_cast<uintptr_t>(kProgressCmdLevelFirst + m_nLevel - 1));
          m_nStage = kStageLevel;
        }
        break;
      case kStageLevel:
        if (StepIntoLevel()) {
          m_Run.bReachedLevel = true;
          m_Run.nLevel = g_nCurrentLevel;
          if (m_bBusy) {
            m_Run.nBuilt = BuildEveryLot(&m_Run.nPlots);
            m_Run.nBarMenu = OpenBarOnHouse();
            MakeBenchCandies(kCandies);
          }
          m_Clock.m_bFullSpeed = true;
          m_nStage = kStageBusy;
        }
        break;
      case kStageBusy:
        if (m_bBusy)
          KeepBusy();
        if (m_nBusyFrames == kWarmFrames)
          NoteOutput();
        if (m_nBusyFrames >= kWarmFrames) {
          m_Run.dFrameMs += dFrameMs;
          m_Run.dFrameCpuMs += dFrameCpuMs;
          ++m_Run.nFrames;
          // Timed apart from the frame on the same state, on alternate frames: the play state's step (which
          // ends by drawing the frame), and the drawing alone with the sprites' logics on their own. A level at
          // rest is left to its own frames.
          if (m_bBusy && m_nBusyFrames % 2 == 0) {
            const auto update = std::chrono::steady_clock::now();
            g_pPlayState->Update();
            m_Run.dPlayStepMs += kivtest::StartupMsBetween(update, std::chrono::steady_clock::now());
            ++m_Run.nPlaySteps;
          } else if (m_bBusy) {
            const auto draw = std::chrono::steady_clock::now();
            g_pPlayState->DrawFrame(1);
            const auto logics = std::chrono::steady_clock::now();
            g_Wap.m_pDynamicMgr->Update(true);
            const auto end = std::chrono::steady_clock::now();
            m_Run.dDrawMs += kivtest::StartupMsBetween(draw, logics);
            m_Run.dLogicsMs += kivtest::StartupMsBetween(logics, end);
            ++m_Run.nDraws;
          }
        }
        if (++m_nBusyFrames >= kWarmFrames + kMeasuredFrames) {
          m_Run.nRssKb = kivtest::ResidentKb();
          if (const char* pszPicture = getenv("BUSY_PICTURE"))
            WritePresentedPicture(pszPicture);
          Close();
        }
        break;
      default:
        break;
    }
  }

  const BusyRun& Result() const { return m_Run; }

private:
  // The level, busy, is the player's rest.
  static constexpr int kStageBusy = kStageRest;

  // Particles rise every half second; the bar stays open and the player's purse full.
  void KeepBusy() {
    if (m_nBusyFrames % 30 == 0) {
      SpawnWorldPointParticles(kWorldGoalParticles);
      SpawnResourceSplash(145, 1 + (m_nBusyFrames / 30) % 3);
    }
    if (GetOpenBarMenuType() == 0)
      OpenBarOnHouse();
    g_Player.m_nMoney = 100000000;
  }
  void NoteOutput() {
    m_Run.bFullScreen = !g_Wap.IsWindowed();
    if (g_DisplayMgr != nullptr && g_DisplayMgr->GetRenderView() != nullptr) {
      m_Run.nOutputWidth = g_DisplayMgr->GetRenderView()->GetWidth();
      m_Run.nOutputHeight = g_DisplayMgr->GetRenderView()->GetHeight();
    }
    if (const CKivDisplayRenderViewFrame* pFrame = g_Wap.m_pDisplayMgr->GetRenderViewFrame()) {
      m_Run.nVisibleWidth = pFrame->GetVisibleWidth();
      m_Run.nVisibleHeight = pFrame->GetVisibleHeight();
    }
  }
  // The last presented picture as a binary PPM, to look at what was timed.
  static void WritePresentedPicture(const char* pszPath) {
    plat::GfxImage picture;
    if (g_DisplayMgr == nullptr || g_DisplayMgr->GetGfxDevice() == nullptr ||
        g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture) != plat::GfxResult::Ok)
      return;
    std::ofstream out(pszPath, std::ios::binary);
    out << "P6\n" << picture.nWidth << " " << picture.nHeight << "\n255\n";
    for (const uint32_t uPixel : picture.pixels) {
      const char rgb[3] = {static_cast<char>(uPixel >> 16), static_cast<char>(uPixel >> 8), static_cast<char>(uPixel)};
      out.write(rgb, sizeof(rgb));
    }
  }
  kivtest::CStartupClock& m_Clock;
  int32_t m_nLevel;
  bool m_bBusy;
  int m_nFrames = 0;
  int m_nBusyFrames = 0;
  BusyRun m_Run;
};

BusyRun RunBusyLevel(int32_t nLevel, bool bBusy) {
  BusyRun run;
  char szHome[] = "/tmp/vellacor-busy-bench-XXXXXX";
  if (mkdtemp(szHome) == nullptr)
    return run;
  {
    // The player chose full screen.
    const std::filesystem::path folder = std::filesystem::path(szHome) / kSettingsFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder / kKivIniFileName) << kFullScreenSettings;
  }
  kivtest::CStartupClock clock;
  CBusyFrameApp app(clock, nLevel, bBusy);
  // A 1280 x 800 screen, a task bar along its bottom.
  const auto fnScreen = [](plat::WindowSystem& windows) {
    windows.SetMetricOverride(plat::SM_CXSCREEN, kOutputWidth);
    windows.SetMetricOverride(plat::SM_CYSCREEN, kOutputHeight);
    windows.SetWorkAreaOverride(plat::Rect{0, 0, kOutputWidth, kOutputHeight - 40});
  };
  if (kivtest::RunHeadlessGame(app, clock, VELLACOR_GAME_DIR, szHome, "memory", fnScreen) != -1)
    run = app.Result();
  std::error_code error;
  std::filesystem::remove_all(szHome, error);
  return run;
}

double MemcpyOutputMs() {
  return kivbench::MemcpyPictureNs(kOutputWidth, kOutputHeight) / 1e6;
}

void BM_BusyFrame(benchmark::State& state) {
  BusyRun run;
  for (auto _ : state) {
    run = RunBusyLevel(kBusyLevel, true);
    if (!run.bReachedLevel || run.nFrames == 0) {
      state.SkipWithError("the level did not come to play");
      return;
    }
    if (!run.bFullScreen || run.nOutputWidth != kOutputWidth || run.nOutputHeight != kOutputHeight) {
      state.SkipWithError("the game did not draw full screen at 1280 x 800");
      return;
    }
    state.SetIterationTime(run.dFrameMs / 1000.0);
  }
  const double dFrameMs = run.dFrameMs / run.nFrames;
  const double dPlayStepMs = run.nPlaySteps > 0 ? run.dPlayStepMs / run.nPlaySteps : 0.0;
  const double dDrawMs = run.nDraws > 0 ? run.dDrawMs / run.nDraws : 0.0;
  const double dLogicsMs = run.nDraws > 0 ? run.dLogicsMs / run.nDraws : 0.0;
  // The game's own update: the play state's step without its drawing (the managers, rules and input), and
  // with the sprites' logics that the drawing runs.
  const double dUpdateMs = std::max(dPlayStepMs - dDrawMs, 0.0);
  state.counters["level"] = run.nLevel;
  state.counters["plots"] = run.nPlots;
  state.counters["lots_built"] = run.nBuilt;
  state.counters["bar_menu"] = run.nBarMenu;
  state.counters["frame_ms"] = dFrameMs;
  state.counters["fps"] = 1000.0 / dFrameMs;
  state.counters["frame_cpu_ms"] = run.dFrameCpuMs / run.nFrames;
  state.counters["x_memcpy"] = dFrameMs / MemcpyOutputMs();
  state.counters["output_w"] = run.nOutputWidth;
  state.counters["output_h"] = run.nOutputHeight;
  state.counters["visible_w"] = run.nVisibleWidth;
  state.counters["visible_h"] = run.nVisibleHeight;
  state.counters["full_screen"] = run.bFullScreen ? 1 : 0;
  state.counters["play_step_ms"] = dPlayStepMs;
  state.counters["draw_ms"] = dDrawMs;
  state.counters["logics_ms"] = dLogicsMs;
  state.counters["update_ms"] = dUpdateMs;
  state.counters["update_percent"] = 100.0 * dUpdateMs / dFrameMs;
  state.counters["update_with_logics_percent"] = 100.0 * (dUpdateMs + dLogicsMs) / dFrameMs;
  state.counters["rss_mb"] = static_cast<double>(run.nRssKb) / 1024.0;
}
BENCHMARK(BM_BusyFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RainyLevelAtRest(benchmark::State& state) {
  BusyRun run;
  for (auto _ : state) {
    run = RunBusyLevel(kRainyLevel, false);
    if (!run.bReachedLevel || run.nFrames == 0) {
      state.SkipWithError("the level did not come to play");
      return;
    }
    state.SetIterationTime(run.dFrameMs / 1000.0);
  }
  const double dFrameMs = run.dFrameMs / run.nFrames;
  state.counters["level"] = run.nLevel;
  state.counters["frame_ms"] = dFrameMs;
  state.counters["frame_cpu_ms"] = run.dFrameCpuMs / run.nFrames;
  // The share of one core the frames would take at the game's 60 frames a second.
  state.counters["core_percent_at_60fps"] = 6.0 * run.dFrameCpuMs / run.nFrames;
  state.counters["x_memcpy"] = dFrameMs / MemcpyOutputMs();
  state.counters["rss_mb"] = static_cast<double>(run.nRssKb) / 1024.0;
}
BENCHMARK(BM_RainyLevelAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The whole frame of the engine check screen scaled up to 300 sprites: logics, drawing, composition of the
// 1024 x 768 work screen into a 1280 x 800 output and presentation to memory, against a memcpy of the
// output's pixels. Then the game at rest on its paced frames, headless: the title, and the first level playing
// with nobody at the controls, their scenery animating, each as the share of one core it takes and the memory it
// holds (targets: the title under 6 % and 64 MB, a level under 10 % and 100 MB). bench/window_at_rest.sh measures
// the same in a real window beside a bare SDL2 window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivStartup.h"
#include "bench/MemcpyYardstick.h"
#include "content/CheckContent.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/screens/StartupDriver.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 800;
constexpr int kWorkWidth = 1024;
constexpr int kWorkHeight = 768;
constexpr int kSprites = 300;

// The check screen up on the headless window and the memory device, for as long as the benchmark runs.
class CFrameScene {
public:
  CFrameScene() {
    m_sFolder = (std::filesystem::temp_directory_path() / "vellacor-frame-bench").string();
    std::filesystem::create_directories(m_sFolder);
    setenv("VELLACOR_DATA_HOME", m_sFolder.c_str(), 1);
    setenv("VELLACOR_AUDIO", "null", 1);
    rezpack::CRezWriter writer;
    for (const kivcontent::ContentFile& file : kivcontent::MakeCheckContent())
      writer.AddItem(file.sPath, file.bytes);
    const std::string sArchive = m_sFolder + "/check.rez";
    if (!writer.WriteToFile(sArchive))
      return;
    m_pWindows = plat::CreateWindowSystem("null");
    // A desktop large enough for the output window.
    m_pWindows->SetMetricOverride(plat::SM_CXSCREEN, 1920);
    m_pWindows->SetMetricOverride(plat::SM_CYSCREEN, 1200);
    m_pWindows->SetWorkAreaOverride(plat::Rect{0, 0, 1920, 1160});
    plat::SetActiveWindowSystem(m_pWindows.get());
    g_KivCheckMgr.m_sGfxBackend = "memory";
    g_KivCheckMgr.m_sArchivePath = sArchive;
    g_KivCheckMgr.m_nSpriteCount = kSprites;
    const int nOuterWidth = kOutputWidth + 2 * m_pWindows->GetSystemMetrics(plat::SM_CYDLGFRAME);
    const int nOuterHeight = kOutputHeight + m_pWindows->GetSystemMetrics(plat::SM_CYCAPTION) +
                             2 * m_pWindows->GetSystemMetrics(plat::SM_CXDLGFRAME);
    MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath));
    m_bReady =
        g_KivCheckApp.Init(1, kKivWindowTitle, kKivClassBaseName, "", kKivStartupAppFlags, nOuterWidth, nOuterHeight);
    plat::Rect rc;
    m_bReady = m_bReady && m_pWindows->GetClientRect(g_KivCheckApp.GetWindowHandle(), rc) &&
               rc.Width() == kOutputWidth && rc.Height() == kOutputHeight && g_KivCheckMgr.GetCheckState() != nullptr &&
               g_KivCheckMgr.GetCheckState()->GetSpriteCount() == kSprites;
    // Frames as fast as they go: the benchmark measures the frame, not the pacing.
    g_KivCheckMgr.m_nFrameRateCap = 0;
  }
  ~CFrameScene() {
    g_KivCheckApp.Terminate();
    plat::SetActiveWindowSystem(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(m_sFolder, ec);
  }
  bool IsReady() const { return m_bReady; }

private:
  std::string m_sFolder;
  std::unique_ptr<plat::WindowSystem> m_pWindows;
  bool m_bReady = false;
};

// ns per pixel of copying the output's pixels, many times in a row.
double MemcpyNsPerPixel() {
  return kivbench::MemcpyPictureNs(kOutputWidth, kOutputHeight) / (double{kOutputWidth} * kOutputHeight);
}

void BM_CheckScreenFrame(benchmark::State& state) {
  CFrameScene scene;
  if (!scene.IsReady()) {
    state.SkipWithError("the check screen did not start");
    return;
  }
  const uint64_t nBlendedBefore = plat::GetBlendedPixelCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    g_KivCheckMgr.OnFrame();
  const double fNsPerFrame =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  const double fBlended =
      static_cast<double>(plat::GetBlendedPixelCount() - nBlendedBefore) / static_cast<double>(state.iterations());
  state.counters["sprites"] = kSprites;
  // Pixels the compositor drew per frame, against the work screen, and the whole frame's cost per such pixel
  // as a multiple of copying one.
  state.counters["blended_px"] = fBlended;
  state.counters["overdraw"] = fBlended / (double{kWorkWidth} * kWorkHeight);
  if (fBlended > 0.0) {
    state.counters["ns_per_px"] = fNsPerFrame / fBlended;
    state.counters["x_memcpy_per_px"] = fNsPerFrame / fBlended / MemcpyNsPerPixel();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckScreenFrame)->Unit(benchmark::kMillisecond);

// The most memory the process has held so far.
long PeakResidentKb() {
  return kivtest::ProcessMemoryKb("VmHWM");
}

// Frames at rest, with the scenery animating: the share of one core the process takes over them, the memory it
// holds at their end and the most it held (run one benchmark a process for a peak of that one alone).
void RunAtRest(benchmark::State& state, kivtest::StartupRest eRest) {
  constexpr int kRestFrames = 300;  // five seconds at the game's pace
  double dCpu = 0, dWall = 0;
  long nRssKb = 0;
  for (auto _ : state) {
    char szHome[] = "/tmp/vellacor-rest-bench-XXXXXX";
    if (mkdtemp(szHome) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    const kivtest::StartupRun run = kivtest::RunStartup(VELLACOR_GAME_DIR, szHome, false, true, eRest, kRestFrames);
    std::error_code error;
    std::filesystem::remove_all(szHome, error);
    if (run.nExitCode != 0 || run.nRestFrames < kRestFrames || run.dRestWallMs <= 0) {
      state.SkipWithError("the start did not come to rest where asked");
      return;
    }
    state.SetIterationTime(run.dRestWallMs / 1000.0);
    dCpu += run.dRestCpuMs;
    dWall += run.dRestWallMs;
    nRssKb = std::max(nRssKb, run.nRestRssKb);
  }
  state.counters["core_percent"] = dWall > 0 ? 100.0 * dCpu / dWall : 0.0;
  state.counters["cpu_ms_per_frame"] = dCpu / (static_cast<double>(state.iterations()) * kRestFrames);
  state.counters["rss_mb"] = static_cast<double>(nRssKb) / 1024.0;
  state.counters["peak_mb"] = static_cast<double>(PeakResidentKb()) / 1024.0;
}

void BM_TitleAtRest(benchmark::State& state) {
  RunAtRest(state, kivtest::StartupRest::Title);
}
BENCHMARK(BM_TitleAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelAtRest(benchmark::State& state) {
  RunAtRest(state, kivtest::StartupRest::Level);
}
BENCHMARK(BM_LevelAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bound: the output's pixels copied once.
void BM_MemcpyOutputPixels(benchmark::State& state) {
  kivbench::CMemcpyPicture picture(kOutputWidth, kOutputHeight);
  for (auto _ : state)
    picture.Copy();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(picture.GetBytes()));
}
BENCHMARK(BM_MemcpyOutputPixels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

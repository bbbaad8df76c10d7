// The program's start on the default content, headless (window "null", graphics "memory", sound and network
// "null") on the real clock: launch to the title's first frame that takes input, with Space at the studio
// logo's first frame as a player may. The target is under 2 s in all; the fixed waits (the loading screen's two
// 100 ms pauses on its full bar, the logo's 600 ms and the title's 750 ms fades) take 1.55 s of it, so the
// work itself must stay under 0.45 s. The loading, the logo and the title are counted apart.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/screens/LoadingScreen.h"
#include "game/screens/LogoScreens.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/screens/StartupDriver.h"

namespace {

constexpr double kFixedWaitsMs = 2.0 * kLoadingLastFramePauseMs + kLogoFadeMs + kTitleFadeMs;

void BM_StartupToTitle(benchmark::State& state) {
  double dLoading = 0, dLogo = 0, dTitle = 0, dTotal = 0;
  int nRuns = 0;
  for (auto _ : state) {
    char szHome[] = "/tmp/vellacor-startup-bench-XXXXXX";
    if (mkdtemp(szHome) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    const kivtest::StartupRun run = kivtest::RunStartup(VELLACOR_GAME_DIR, szHome, false);
    std::error_code error;
    std::filesystem::remove_all(szHome, error);
    if (run.nExitCode != 0 || !run.bSawLogo || !run.bTitleInteractive) {
      state.SkipWithError("the start did not reach the title through the logo");
      return;
    }
    state.SetIterationTime(run.dTotalMs / 1000.0);
    dLoading += run.dLoadingMs;
    dLogo += run.dLogoMs;
    dTitle += run.dTitleMs;
    dTotal += run.dTotalMs;
    ++nRuns;
  }
  if (nRuns == 0)
    return;
  state.counters["total_ms"] = dTotal / nRuns;
  state.counters["work_ms"] = dTotal / nRuns - kFixedWaitsMs;
  state.counters["loading_ms"] = dLoading / nRuns;
  state.counters["logo_ms"] = dLogo / nRuns;
  state.counters["title_ms"] = dTitle / nRuns;
  // Each stage beyond its own fixed wait.
  state.counters["loading_work_ms"] = dLoading / nRuns - 2.0 * kLoadingLastFramePauseMs;
  state.counters["logo_work_ms"] = dLogo / nRuns - static_cast<double>(kLogoFadeMs);
  state.counters["title_work_ms"] = dTitle / nRuns - static_cast<double>(kTitleFadeMs);
}
BENCHMARK(BM_StartupToTitle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

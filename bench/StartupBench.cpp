// The program's start on the default content, headless (window "null", graphics "memory", sound and network
// "null") on the real clock: launch to the title's first frame that takes input, once with Space at the studio
// logo's first frame as a player may, once watching the logo to its end. With the skip the target is under 2 s
// in all; the fixed waits (the loading screen's two 100 ms pauses on its full bar, the logo's 600 ms and the
// title's 750 ms fades) take 1.55 s of it, so the work itself must stay under 0.45 s. Watching the logo adds
// its timeline (1,500 + 1,300 + 50 + 700 + 1,500 + 4,000 ms) to the fixed waits. The loading, the logo and the
// title are counted apart, and each beyond its own fixed wait.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/screens/LoadingScreen.h"
#include "game/screens/LogoScreens.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/screens/StartupDriver.h"

namespace {

constexpr double kLoadingWaitsMs = 2.0 * kLoadingLastFramePauseMs;

void RunStartupBench(benchmark::State& state, bool bSkipLogo) {
  // The logo's own wait: its fade in, and its whole timeline when nobody skips it.
  const double dLogoWaitMs =
      static_cast<double>(kLogoFadeMs) + (bSkipLogo ? 0.0 : static_cast<double>(kLogoTimelineMs));
  const double dFixedWaitsMs = kLoadingWaitsMs + dLogoWaitMs + static_cast<double>(kTitleFadeMs);
  double dLoading = 0, dLogo = 0, dTitle = 0, dTotal = 0;
  // The first start in the process, as a player's launch has it: later starts find the libraries' and the
  // system's caches warm.
  double dFirstLoading = 0, dFirstTotal = 0;
  int nRuns = 0;
  for (auto _ : state) {
    char szHome[] = "/tmp/vellacor-startup-bench-XXXXXX";
    if (mkdtemp(szHome) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    const kivtest::StartupRun run = kivtest::RunStartup(VELLACOR_GAME_DIR, szHome, false, bSkipLogo);
    std::error_code error;
    std::filesystem::remove_all(szHome, error);
    if (run.nExitCode != 0 || !run.bSawLogo || !run.bTitleInteractive) {
      state.SkipWithError("the start did not reach the title through the logo");
      return;
    }
    state.SetIterationTime(run.dTotalMs / 1000.0);
    if (nRuns == 0) {
      dFirstLoading = run.dLoadingMs;
      dFirstTotal = run.dTotalMs;
    }
    dLoading += run.dLoadingMs;
    dLogo += run.dLogoMs;
    dTitle += run.dTitleMs;
    dTotal += run.dTotalMs;
    ++nRuns;
  }
  if (nRuns == 0)
    return;
  state.counters["total_ms"] = dTotal / nRuns;
  state.counters["fixed_waits_ms"] = dFixedWaitsMs;
  state.counters["work_ms"] = dTotal / nRuns - dFixedWaitsMs;
  state.counters["loading_ms"] = dLoading / nRuns;
  state.counters["logo_ms"] = dLogo / nRuns;
  state.counters["title_ms"] = dTitle / nRuns;
  // Each stage beyond its own fixed wait.
  state.counters["loading_work_ms"] = dLoading / nRuns - kLoadingWaitsMs;
  state.counters["logo_work_ms"] = dLogo / nRuns - dLogoWaitMs;
  state.counters["title_work_ms"] = dTitle / nRuns - static_cast<double>(kTitleFadeMs);
  state.counters["first_total_ms"] = dFirstTotal;
  state.counters["first_work_ms"] = dFirstTotal - dFixedWaitsMs;
  state.counters["first_loading_work_ms"] = dFirstLoading - kLoadingWaitsMs;
}

// Space at the logo's first frame.
void BM_StartupToTitle(benchmark::State& state) {
  RunStartupBench(state, true);
}
BENCHMARK(BM_StartupToTitle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The logo watched to its end, as a player who does not know the skip sees it.
void BM_StartupToTitleWatchingTheLogo(benchmark::State& state) {
  RunStartupBench(state, false);
}
BENCHMARK(BM_StartupToTitleWatchingTheLogo)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The first level played headless at full speed (the clock skips the frame pacing's sleeps, nobody at the
// controls): game time as a multiple of real time on the null graphics device (draws nothing) and on the memory
// device (composes every frame); and the heap and resident memory before and after 30 minutes of played time
// on the null device (target: no growth). Game time is set against the wall clock and against the process's
// processor time (the two differ when the machine is shared). The sound-cue trace (a bounded list of the last
// cues the rules asked for) fills slowly during play: some tens of KB of heap in 30 minutes until it reaches
// its bound, not a leak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/os/Clock.h"
#include "tests/game/screens/StartupDriver.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

struct LevelRun {
  bool bOk = false;
  double dGameMs = 0;
  double dWallMs = 0;
  // The process's processor time over the same stretch (the machine may be shared with other work).
  double dCpuMs = 0;
  int nFrames = 0;
  size_t nHeapBefore = 0;
  size_t nHeapAfter = 0;
  long nRssBeforeKb = 0;
  long nRssAfterKb = 0;
};

// Plays the first level at full speed on the device until nGameMs of game time have passed; the heap is taken
// after nWarmFrames, once the level's pictures and sounds are in.
LevelRun PlayLevel(const char* pszGfx, uint32_t nGameMs, int nWarmFrames) {
  LevelRun result;
  char szHome[] = "/tmp/vellacor-level-bench-XXXXXX";
  if (mkdtemp(szHome) == nullptr)
    return result;
  uint32_t nStartTick = 0;
  kivtest::StartupClockPoint start{};
  double dCpuStart = 0;
  const kivtest::StartupRestAct fnAtRest = [&](int nFrame) {
    if (nFrame == nWarmFrames) {
      nStartTick = plat::GetTickMs();
      start = std::chrono::steady_clock::now();
      dCpuStart = kivtest::ProcessCpuMs();
      result.nHeapBefore = mallinfo2().uordblks;
      result.nRssBeforeKb = kivtest::ResidentKb();
      return false;
    }
    if (nFrame < nWarmFrames || plat::GetTickMs() - nStartTick < nGameMs)
      return false;
    result.dGameMs = plat::GetTickMs() - nStartTick;
    result.dWallMs = kivtest::StartupMsBetween(start, std::chrono::steady_clock::now());
    result.dCpuMs = kivtest::ProcessCpuMs() - dCpuStart;
    result.nFrames = nFrame - nWarmFrames;
    result.nHeapAfter = mallinfo2().uordblks;
    result.nRssAfterKb = kivtest::ResidentKb();
    result.bOk = true;
    return true;
  };
  const kivtest::StartupRun run = kivtest::RunStartup(VELLACOR_GAME_DIR, szHome, false, true,
                                                      kivtest::StartupRest::Level, 1 << 30, fnAtRest, true, pszGfx);
  std::error_code error;
  std::filesystem::remove_all(szHome, error);
  result.bOk = result.bOk && run.nExitCode == 0;
  return result;
}

void BM_HeadlessLevel(benchmark::State& state, const char* pszGfx) {
  LevelRun run;
  for (auto _ : state) {
    run = PlayLevel(pszGfx, 2 * 60 * 1000, 120);
    if (!run.bOk) {
      state.SkipWithError("the level did not come to play");
      return;
    }
    state.SetIterationTime(run.dWallMs / 1000.0);
  }
  state.counters["x_real_time"] = run.dGameMs / run.dWallMs;
  state.counters["x_cpu_time"] = run.dCpuMs > 0 ? run.dGameMs / run.dCpuMs : 0.0;
  state.counters["frames"] = run.nFrames;
  state.counters["ms_per_frame"] = run.dWallMs / run.nFrames;
}
BENCHMARK_CAPTURE(BM_HeadlessLevel, null_device_draws_nothing, "null")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessLevel, memory_device, "memory")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HeapOver30PlayedMinutes(benchmark::State& state) {
  LevelRun run;
  for (auto _ : state) {
    run = PlayLevel("null", 30 * 60 * 1000, 10 * kFramesPerMinute / 60);
    if (!run.bOk) {
      state.SkipWithError("the level did not come to play");
      return;
    }
    state.SetIterationTime(run.dWallMs / 1000.0);
  }
  state.counters["heap_before_mb"] = static_cast<double>(run.nHeapBefore) / (1024.0 * 1024.0);
  state.counters["heap_after_mb"] = static_cast<double>(run.nHeapAfter) / (1024.0 * 1024.0);
  state.counters["heap_growth_kb"] =
      (static_cast<double>(run.nHeapAfter) - static_cast<double>(run.nHeapBefore)) / 1024.0;
  state.counters["rss_before_mb"] = static_cast<double>(run.nRssBeforeKb) / 1024.0;
  state.counters["rss_after_mb"] = static_cast<double>(run.nRssAfterKb) / 1024.0;
  state.counters["x_real_time"] = run.dGameMs / run.dWallMs;
}
BENCHMARK(BM_HeapOver30PlayedMinutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

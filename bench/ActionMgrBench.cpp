// The timed command queue's frame step over an empty table and over a full one whose commands all wait:
// the whole table is scanned either way. The target is 0.2 % of a 16 ms frame: 32 us a step.
#include <benchmark/benchmark.h>

#include "game/base/GameFrame.h"
#include "game/play/ActionMgr.h"

namespace {

void BM_ActionMgrUpdateEmpty(benchmark::State& state) {
  g_ActionMgr.Clear();
  g_FrameDelta = 16;
  for (auto _ : state) {
    g_ActionMgr.Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ActionMgrUpdateEmpty);

void BM_ActionMgrUpdateFull(benchmark::State& state) {
  g_ActionMgr.Clear();
  // Delays too long to run out during the benchmark: every record is counted down on every step.
  for (int32_t i = 0; i < kTimedCommandCount; ++i)
    g_ActionMgr.AddTimedCommand(kTimedBarSplash, i, 0, 0, 0xFFFFFFF0u);
  g_FrameDelta = 1;
  for (auto _ : state) {
    g_ActionMgr.Update();
    benchmark::ClobberMemory();
  }
  g_ActionMgr.Clear();
}
BENCHMARK(BM_ActionMgrUpdateFull);

}  // namespace

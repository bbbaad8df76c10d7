// The saved game's and the profile file's encoding, and the profile save step when only energy changed:
// only dirty areas are encoded again, so that step must cost under 5 % of encoding every area.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivScrambler.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "game/play/SaveGame.h"
#include "online/KivBillingMgr.h"
#include "online/LeanplumMgr.h"

namespace {

// The profile is written to memory-backed storage when there is some, so the disk does not dominate.
void UseScratchFolder() {
  const char* pszRoot = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%svellacor-bench-%d-", pszRoot, static_cast<int>(getpid()));
  g_BedMgr.Reset();
}

void MarkAllDirty() {
  g_EnergyMgr.m_bDirty = true;
  g_TownMgr.m_bProgressDirty = true;
  g_CurrentUser.UserBlockDirty = 1;
  g_LeanplumMgr.SetReplyCopyChanged(true);
  g_BillingMgr.SetDirty(true);
  g_DailySpinMgr.m_bDirty = true;
}

void BM_EncodeSaveBlock(benchmark::State& state) {
  std::vector<char> image(kSaveFileSize);
  for (size_t i = 0; i < kGameDataBlockSize; ++i)
    GameDataBlock[i] = static_cast<uint8_t>(i * 31);
  for (auto _ : state) {
    ScrambleToText(GameDataBlock, static_cast<int32_t>(kGameDataBlockSize), image.data(),
                   static_cast<int32_t>(image.size()));
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGameDataBlockSize));
}
BENCHMARK(BM_EncodeSaveBlock)->Unit(benchmark::kMicrosecond);

// Every area encoded, as the scrambler's text, without writing.
void BM_EncodeProfileAreas(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> areas;
  std::vector<std::vector<char>> blocks;
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    areas.emplace_back(GetBedAreaSize(static_cast<EBedArea>(i)), uint8_t{7});
    blocks.emplace_back(GetBedBlockSize(static_cast<EBedArea>(i)));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < areas.size(); ++i)
      ScrambleToText(areas[i].data(), static_cast<int32_t>(areas[i].size()), blocks[i].data(),
                     static_cast<int32_t>(blocks[i].size()));
    benchmark::DoNotOptimize(blocks.data());
  }
}
BENCHMARK(BM_EncodeProfileAreas)->Unit(benchmark::kMicrosecond);

// The encoding half of the save step: every area, then only the energy area.
void BM_ProfileEncodeDirtyAreas(benchmark::State& state) {
  UseScratchFolder();
  g_EnergyMgr.Init();
  const bool bAll = state.range(0) != 0;
  bool abEncoded[kBedAreaCount] = {};
  for (auto _ : state) {
    if (bAll)
      MarkAllDirty();
    else
      g_EnergyMgr.m_bDirty = true;
    benchmark::DoNotOptimize(g_BedMgr.EncodeDirtyAreas(abEncoded));
    g_TownMgr.m_bProgressDirty = false;
    g_CurrentUser.UserBlockDirty = 0;
    g_LeanplumMgr.SetReplyCopyChanged(false);
    g_BillingMgr.SetDirty(false);
    g_DailySpinMgr.m_bDirty = false;
  }
  state.SetLabel(bAll ? "all areas" : "energy only");
}
BENCHMARK(BM_ProfileEncodeDirtyAreas)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The save step with every owner dirty: all areas encoded and the file written.
void BM_ProfileSaveAllDirty(benchmark::State& state) {
  UseScratchFolder();
  g_EnergyMgr.Init();
  for (auto _ : state) {
    MarkAllDirty();
    benchmark::DoNotOptimize(g_BedMgr.SaveIfDirty());
  }
  std::remove(g_BedMgr.GetPath());
}
BENCHMARK(BM_ProfileSaveAllDirty)->Unit(benchmark::kMicrosecond);

// The save step when only the energy changed: one small area encoded and the file written.
void BM_ProfileSaveEnergyDirty(benchmark::State& state) {
  UseScratchFolder();
  g_EnergyMgr.Init();
  MarkAllDirty();
  g_BedMgr.SaveIfDirty();
  for (auto _ : state) {
    g_EnergyMgr.m_bDirty = true;
    benchmark::DoNotOptimize(g_BedMgr.SaveIfDirty());
  }
  std::remove(g_BedMgr.GetPath());
}
BENCHMARK(BM_ProfileSaveEnergyDirty)->Unit(benchmark::kMicrosecond);

}  // namespace

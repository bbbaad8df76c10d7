// The memory a level holds at rest after other levels were played before it in the same program start, beside
// the same level after a fresh start: the rainy fourth level reached fresh, after the developer's level jump
// through levels 1 to 3, after levels 1 to 3 passed by the developer's key (the map between levels), and after
// levels 1 to 3 won (the tutorial followed, the map between levels). Headless on
// the memory graphics device (it composes every frame as the window's device does) and a clock that moves by the
// frame. Reported: the resident size, the heap in use (what the allocator hands out) and what the program holds of
// its content (image sets and their loaded pixels, textures, sounds). Target: the level at rest under 100 MB
// resident whatever was played before it, and the same content held as after a fresh start.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/HeldResources.h"
#include "tests/game/LevelSession.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/screens/StartupDriver.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int32_t kRainyLevel = 4;
// Frame steps of 100 ms the last level is left at rest before it is measured.
constexpr int32_t kRestFrames = 100;
constexpr int32_t kRunFrames = 200000;

// What a session measured (plain figures, handed back from the child process that played it).
struct SessionResult {
  bool bOk = false;
  char szWhy[160] = {};
  long nRssKb = 0;
  size_t nHeapBytes = 0;
  int32_t nImageSets = 0;
  int32_t nLoadedImages = 0;
  int64_t nImageBytes = 0;
  int32_t nTextures = 0;
  int64_t nTextureBytes = 0;
  int32_t nSounds = 0;
  int64_t nSoundBytes = 0;
};

SessionResult PlaySessionHere(const std::vector<int32_t>& levels, kivtest::LevelExit eExit) {
  SessionResult result;
  char szHome[] = "/tmp/vellacor-session-bench-XXXXXX";
  if (mkdtemp(szHome) == nullptr)
    return result;
  kivtest::UseDataFolder(szHome);
  kivtest::FakeClock clock(50000);
  kivtest::CLevelSession session(&clock, levels, eExit, [&](int32_t nFrame) {
    if (nFrame < kRestFrames)
      return false;
    result.nRssKb = kivtest::ResidentKb();
    const struct mallinfo2 heap = mallinfo2();
    result.nHeapBytes = heap.uordblks + heap.hblkhd;
    const kivtest::HeldResources held = kivtest::TakeHeldResources();
    result.nImageSets = held.nImageSets;
    result.nLoadedImages = held.nLoadedImages;
    result.nImageBytes = held.nImageBytes;
    result.nTextures = held.nTextures;
    result.nTextureBytes = held.nTextureBytes;
    result.nSounds = held.nSounds;
    result.nSoundBytes = held.nSoundBytes;
    return true;
  });
  kivtest::g_FrameScript = [&] { session.Step(); };
  g_pfnFrameScript = &kivtest::RunFrameScript;
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "memory", {"-DEVMODE"});
  kivtest::g_FrameScript = nullptr;
  g_pfnFrameScript = nullptr;
  g_nStartLevel = 1;
  unsetenv("VELLACOR_DATA_HOME");
  std::error_code error;
  std::filesystem::remove_all(szHome, error);
  result.bOk = session.ReachedRest() && nExit == 0;
  const std::string sWhy = session.Why().empty() ? "exit " + std::to_string(nExit) : session.Why();
  sWhy.copy(result.szWhy, sizeof(result.szWhy) - 1);
  return result;
}

// Each session in a process of its own, so that none starts on what an earlier one left in the allocator.
SessionResult PlaySession(const std::vector<int32_t>& levels, kivtest::LevelExit eExit) {
  SessionResult result;
  int fds[2];
  if (pipe(fds) != 0)
    return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const SessionResult child = PlaySessionHere(levels, eExit);
    const ssize_t nWritten = write(fds[1], &child, sizeof(child));
    _exit(nWritten == static_cast<ssize_t>(sizeof(child)) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0 || read(fds[0], &result, sizeof(result)) != static_cast<ssize_t>(sizeof(result)))
    result = SessionResult{};
  close(fds[0]);
  int nStatus = 0;
  if (pid > 0)
    waitpid(pid, &nStatus, 0);
  return result;
}

void BM_RainyLevelAtRest(benchmark::State& state, std::vector<int32_t> levels, kivtest::LevelExit eExit) {
  SessionResult run;
  for (auto _ : state) {
    run = PlaySession(levels, eExit);
    if (!run.bOk) {
      state.SkipWithError((std::string("the session did not reach the last level at rest: ") + run.szWhy).c_str());
      return;
    }
  }
  constexpr double kMb = 1024.0 * 1024.0;
  state.counters["rss_mb"] = static_cast<double>(run.nRssKb) / 1024.0;
  state.counters["heap_mb"] = static_cast<double>(run.nHeapBytes) / kMb;
  state.counters["image_sets"] = run.nImageSets;
  state.counters["loaded_images"] = run.nLoadedImages;
  state.counters["image_mb"] = static_cast<double>(run.nImageBytes) / kMb;
  state.counters["textures"] = run.nTextures;
  state.counters["texture_mb"] = static_cast<double>(run.nTextureBytes) / kMb;
  state.counters["sounds"] = run.nSounds;
  state.counters["sound_mb"] = static_cast<double>(run.nSoundBytes) / kMb;
}
BENCHMARK_CAPTURE(BM_RainyLevelAtRest, fresh_start, std::vector<int32_t>{kRainyLevel}, kivtest::LevelExit::Jump)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RainyLevelAtRest, after_jumps_from_1, std::vector<int32_t>{1, 2, 3, kRainyLevel},
                  kivtest::LevelExit::Jump)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RainyLevelAtRest, after_levels_1_to_3_passed, std::vector<int32_t>{1, 2, 3, kRainyLevel},
                  kivtest::LevelExit::Pass)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RainyLevelAtRest, after_levels_1_to_3_won, std::vector<int32_t>{1, 2, 3, kRainyLevel},
                  kivtest::LevelExit::Win)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

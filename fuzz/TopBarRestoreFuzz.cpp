// The top bar's saved block restored from any bytes: a short block is refused and leaves no bar, a whole one
// restores whatever mode and timer values it holds and saves back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/base/LevelTimer.h"
#include "game/interface/TopBar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const uint8_t* pEnd = RestoreTopBar(pData, nSize);
  if (nSize < kTopBarSaveBytes) {
    if (pEnd != nullptr)
      std::abort();
    return 0;
  }
  if (pEnd != pData + kTopBarSaveBytes)
    std::abort();
  std::vector<uint8_t> saved(kTopBarSaveBytes);
  if (SaveTopBar(saved.data(), saved.size()) != saved.data() + saved.size() ||
      std::memcmp(saved.data(), pData, kTopBarSaveBytes) != 0)
    std::abort();
  // The frame step and the timer's answers take whatever the block held.
  UpdateTopBar();
  (void)g_LevelTimer.GetState();
  (void)g_LevelTimer.GetMarkerPosition();
  (void)g_LevelTimer.GetSecondsToNextStar();
  return 0;
}

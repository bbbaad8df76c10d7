// The timed command table loaded from any bytes: a short block is refused, a whole one loads, survives
// frame steps whatever kinds, delays and due times it holds, and saves back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/base/GameFrame.h"
#include "game/play/ActionMgr.h"
#include "game/world/HouseSounds.h"
#include "game/world/SoundCues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  g_ActionMgr.Clear();
  const uint8_t* pEnd = g_ActionMgr.Load(pData, nSize);
  if (nSize < kActionMgrSaveBytes) {
    if (pEnd != nullptr || g_ActionMgr.GetPendingCount() != 0)
      std::abort();
    return 0;
  }
  if (pEnd != pData + kActionMgrSaveBytes)
    std::abort();
  std::vector<uint8_t> saved(kActionMgrSaveBytes);
  if (g_ActionMgr.Save(saved.data(), saved.size()) != saved.data() + saved.size() ||
      std::memcmp(saved.data(), pData, kActionMgrSaveBytes) != 0)
    std::abort();
  // The bytes after the table pick the frame times.
  g_GameTime = 0;
  for (size_t i = kActionMgrSaveBytes; i < nSize && i < kActionMgrSaveBytes + 64; ++i) {
    g_FrameDelta = pData[i] % 101;
    g_GameTime += static_cast<uint32_t>(g_FrameDelta);
    g_ActionMgr.Update();
  }
  g_FrameDelta = 100;
  g_ActionMgr.Update();
  // What the stand-ins recorded would otherwise pile up over the run.
  g_SoundCueCalls.clear();
  return 0;
}

// The level events' save block from any bytes: a short block is refused and changes nothing; a whole one
// saves back byte for byte, and draws from whatever position and order it holds stay on the map's plots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/base/PlayRun.h"
#include "game/world/EventMgr.h"
#include "game/world/MapMgr.h"

namespace {
constexpr int32_t kFuzzPlots = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  g_EventMgr = CEventMgr{};
  g_EventMgr.m_nDrawPos = 3;
  const uint8_t* pAfter = g_EventMgr.Load(pData, pData + nSize);
  if (nSize < kEventBlockSize) {
    if (pAfter != nullptr || g_EventMgr.m_nDrawPos != 3)
      std::abort();
    return 0;
  }
  if (pAfter != pData + kEventBlockSize)
    std::abort();
  uint8_t block[kEventBlockSize];
  if (g_EventMgr.Save(block, block + sizeof(block)) != block + sizeof(block) ||
      std::memcmp(block, pData, kEventBlockSize) != 0)
    std::abort();

  // A small map outside the tutorial whose plots nobody can buy: every draw looks at one plot of the order and
  // answers none.
  g_Track = 2;
  ResetMapMgr();
  g_MapMgr.m_nPlots = kFuzzPlots;
  for (int32_t i = 0; i < kFuzzPlots; ++i) {
    g_Plots[i].nPlot = i;
    g_Plots[i].nState = 5;
    g_MapMgr.m_PlotOrder[i] = i;
  }
  for (int32_t i = 0; i < 2 * kMaxPlots; ++i) {
    if (g_EventMgr.DrawSaleCandidate(0) != nullptr || g_EventMgr.m_nDrawPos < 0 || g_EventMgr.m_nDrawPos >= kFuzzPlots)
      std::abort();
  }
  if (g_EventMgr.PutRandomHouseUpForSale())
    std::abort();
  return 0;
}

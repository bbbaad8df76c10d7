// The radius zone's save block from any bytes: a block shorter than its count says is refused and changes
// nothing; an accepted one ends where its count says, keeps at most 24 entries, points only at plots of the
// map, and saves back to a block that loads to the same zone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotTables.h"
#include "game/world/RadiusMgr.h"

namespace {

bool SetUpOnce() {
  ResetMapMgr();
  for (int32_t i = 0; i < 5; ++i)
    if (CreatePlot(100 + 120 * i, 300, 0, 0, 100) == nullptr)
      std::abort();
  return true;
}

bool IsMapPlotOrNone(const PlotRecord* pPlot) {
  return pPlot == nullptr || (pPlot >= &g_Plots[0] && pPlot < &g_Plots[g_MapMgr.m_nPlots]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bReady = SetUpOnce();
  (void)s_bReady;
  g_RadiusMgr.SetCentre(&g_Plots[2], kRadiusModeSelected, 0);
  const uint8_t* pEnd = g_RadiusMgr.Load(pData, pData + nSize);
  if (pEnd == nullptr) {
    if (g_RadiusMgr.m_pCentre != &g_Plots[2] || g_RadiusMgr.m_nMode != kRadiusModeSelected)
      std::abort();
    return 0;
  }
  const int32_t nCount = Kiv_GetI32(pData + 16);
  if (nCount < 0 || pEnd != pData + 20 + 4 * static_cast<size_t>(nCount))
    std::abort();
  const CRadiusMgr& zone = g_RadiusMgr;
  if (zone.m_nPlots < 0 || zone.m_nPlots > kRadiusMaxPlots || zone.m_nMode < 0 || zone.m_nMode > 2 ||
      !IsMapPlotOrNone(zone.m_pCentre))
    std::abort();
  for (const PlotRecord* pPlot : zone.m_pPlots)
    if (!IsMapPlotOrNone(pPlot))
      std::abort();
  std::vector<uint8_t> block(20 + 4 * kRadiusMaxPlots);
  uint8_t* pSaved = g_RadiusMgr.Save(block.data(), block.data() + block.size());
  if (pSaved == nullptr)
    std::abort();
  const CRadiusMgr before = g_RadiusMgr;
  if (g_RadiusMgr.Load(block.data(), pSaved) != pSaved || g_RadiusMgr.m_nMode != before.m_nMode ||
      g_RadiusMgr.m_nModel != before.m_nModel || g_RadiusMgr.m_pCentre != before.m_pCentre ||
      g_RadiusMgr.m_nPlots != before.m_nPlots)
    std::abort();
  for (int32_t i = 0; i < kRadiusMaxPlots; ++i)
    if (g_RadiusMgr.m_pPlots[i] != before.m_pPlots[i])
      std::abort();
  return 0;
}

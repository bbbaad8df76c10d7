// The map manager's save block from any bytes: a short block is refused; a whole one loads with every count,
// index, state and name held to what the game runs on, and saves back to a block of the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/world/MapMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  ClearMap();
  LoadMapData(pData, pData + nSize);
  const CMapMgr& map = g_MapMgr;
  if (map.m_nPlots < 0 || map.m_nPlots > kMaxPlots || map.m_nMapSprites < 0 || map.m_nMapSprites > kMaxMapSprites ||
      map.m_nSelectedPlot < -1 || map.m_nSelectedPlot >= map.m_nPlots || map.m_nCurrentPlot < -1 ||
      map.m_nCurrentPlot >= map.m_nPlots)
    std::abort();
  for (int32_t nIndex : map.m_PlotOrder)
    if (nIndex < -1 || nIndex >= map.m_nPlots)
      std::abort();
  for (int32_t i = 0; i < kMaxPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if ((plot.nPlot != i && plot.nPlot != -1) || plot.nState < 0 || plot.nState > 34 || plot.nPathPoints < 0 ||
        plot.nPathPoints > kMaxPathPoints || (plot.House.nOwner != 0 && plot.House.nOwner != 1) ||
        plot.House.nCompoundStage < 0 || plot.House.nCompoundStage > 3 || plot.House.nDamageCategory < 0 ||
        plot.House.nDamageCategory > 4 || plot.Job.nType < 0 || plot.Job.nType > 24 || plot.Job.nType == 16 ||
        (plot.Job.nType == 0) != (plot.Job.nPlot == -1) || plot.xMap < -kMaxMapCoord || plot.xMap > kMaxMapCoord ||
        plot.yMap < -kMaxMapCoord || plot.yMap > kMaxMapCoord)
      std::abort();
  }
  if (std::memchr(map.m_szDummyMapName, '\0', sizeof(map.m_szDummyMapName)) == nullptr ||
      std::memchr(map.m_szThemeName, '\0', sizeof(map.m_szThemeName)) == nullptr)
    std::abort();
  std::vector<uint8_t> block(kMapDataBlockSize);
  if (SaveMapData(block.data(), block.data() + block.size()) != block.data() + block.size())
    std::abort();
  return 0;
}

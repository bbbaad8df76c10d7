// Questions about the whole map.
#include "game/world/MapQueries.h"

#include "game/standins/Bar.h"
#include "game/world/HouseData.h"
#include "game/world/MapMgr.h"

namespace {

bool HasPartnership(int32_t nModel) {
  return (nModel >= 200 && nModel <= 204) || nModel == 206 || nModel == 207;
}

}  // namespace

int32_t CountOwnedModel(int32_t nModel) {
  const int32_t nWanted = RemapModelID(nModel);
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nPlot >= 0 && plot.House.nPlot >= 0 && plot.House.nOwner == 1 &&
        RemapModelID(plot.House.nModel) == nWanted)
      ++nCount;
  }
  // Any other model would read the first partnership flag, which stands for model 200: never asked.
  if (HasPartnership(nModel) && IsPartnershipOwned(nModel))
    ++nCount;
  return nCount;
}

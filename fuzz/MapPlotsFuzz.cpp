// A plots file of any bytes is read without reading past its end, and the map it leaves is in range: at most
// 24 plots, each with its own index and 1..100 path points, at most 128 map sprites with terminated names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotTables.h"
#include "tools/rezpack/RezWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static std::string s_sArchive;
  g_RezMgr.CloseAll();
  ClearMap();
  g_nCurrentTown = 1;
  rezpack::CRezWriter writer;
  if (!writer.AddItem("TOWNS/TOWN001/PLOTS/PLOTS01.KIF", std::string(reinterpret_cast<const char*>(pData), nSize)))
    return 0;
  s_sArchive.clear();
  if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
    return 0;
  LoadPlots("PLOTS01");
  if (g_MapMgr.m_nPlots < 0 || g_MapMgr.m_nPlots > kMaxPlots || g_MapMgr.m_nMapSprites < 0 ||
      g_MapMgr.m_nMapSprites > kMaxMapSprites)
    std::abort();
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nPlot != i || plot.xMap <= 0 || plot.yMap <= 0 || plot.nPathPoints < 1 ||
        plot.nPathPoints > kMaxPathPoints)
      std::abort();
  }
  for (const MapSpriteEntry& entry : g_MapMgr.m_MapSprites)
    if (std::memchr(entry.szImage, '\0', sizeof(entry.szImage)) == nullptr ||
        std::memchr(entry.szAni, '\0', sizeof(entry.szAni)) == nullptr)
      std::abort();
  g_RezMgr.CloseAll();
  return 0;
}

// A layout file of any bytes over a fixed map of 24 plots is read without reading past its end; every plot
// order entry is -1 or a plot index, and every structure placed stands on its own plot, owned by 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotTables.h"
#include "platform/os/Random.h"
#include "tools/rezpack/RezWriter.h"

namespace {

std::string PlotsText() {
  std::string s = "[Plots]\nNumPlots=24\n";
  for (int i = 1; i <= 24; ++i)
    s += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(40 * i) + "\nyMap=300\n" +
         (i % 5 == 0 ? "Prime=37\n" : "") + (i % 7 == 0 ? "Zoned=99\n" : "");
  return s;
}

void DefineModels() {
  for (int32_t nModel : {0, 16, 23, 37, 38, 39, 40, 41, 42, 50, 204}) {
    g_HouseData[nModel].nModelID = nModel;
    g_HouseData[nModel].nValues[0] = 1000;
    g_HouseData[nModel].nKind = nModel >= 37 && nModel <= 42 ? kHouseKindHouse : kHouseKindLot;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static std::string s_sArchive;
  g_RezMgr.CloseAll();
  ClearMap();
  HD_Clear();
  DefineModels();
  g_nCurrentTown = 1;
  g_Track = 1;
  plat::SeedRandom(static_cast<uint32_t>(nSize));
  rezpack::CRezWriter writer;
  if (!writer.AddItem("TOWNS/TOWN001/PLOTS/PLOTS01.KIF", PlotsText()) ||
      !writer.AddItem("TOWNS/TOWN001/TRACKS/TRACK1/LAYOUTS/LAYOUT01.KIF",
                      std::string(reinterpret_cast<const char*>(pData), nSize)))
    return 0;
  s_sArchive.clear();
  if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()) || !LoadPlots("PLOTS01"))
    return 0;
  LoadTrackLayout("LAYOUT01");
  for (int32_t nIndex : g_MapMgr.m_PlotOrder)
    if (nIndex < -1 || nIndex >= g_MapMgr.m_nPlots)
      std::abort();
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const HouseRecord& house = g_Plots[i].House;
    if (house.nPlot != -1 && (house.nPlot != i || (house.nOwner != 0 && house.nOwner != 1)))
      std::abort();
  }
  g_RezMgr.CloseAll();
  return 0;
}

// Plots in the states a player meets most, on the program's scene with the content the build packs: shared by
// the map's golden picture and the house logics' benchmark. The caller brings the scene up and registers the
// logics; this opens the archive, loads the global pictures and animations, and places the plots.
#pragma once

#include <cstdint>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/PlotTables.h"
#include "game/world/StructureRules.h"

namespace kivtest {

// Models of the shipped house table.
inline constexpr int32_t kMapStatesHouseModels[6] = {37, 38, 39, 40, 35, 36};  // 1 to 6 bedrooms
inline constexpr int32_t kMapStatesPark = 23;
inline constexpr int32_t kMapStatesPlant = 260;

// Opens the archive, reads the house table and loads the global pictures and animations into g_Wap; the
// level's bedroom models are the shipped houses and the theme is NORMAL.
inline bool OpenMapStatesContent(const char* pszArchive) {
  if (!g_RezMgr.Open(pszArchive) || !HD_Setup() || g_Wap.m_pImageMgr == nullptr || g_Wap.m_pAniMgr == nullptr)
    return false;
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES"), "GAME", "_") <= 0)
    return false;
  g_Wap.m_pAniMgr->AddAnisFromRezDir(pRoot->FindDir("GAME_ANIS"), "GAME", "_");
  for (int32_t n = 1; n <= 6; ++n)
    g_LevelMgr.m_BedroomModels[n] = kMapStatesHouseModels[n - 1];
  g_HouseImageMgr.ClearThemeName();
  return g_HouseImageMgr.SetHouseImageTheme("NORMAL");
}

enum class MapState {
  kOwnedCottage,    // the player's 1BR with an appeal of 12
  kRundownForSale,  // a rundown 3BR that nobody owns, listed for sale
  kHalfBuilt,       // the player's lot, a 1BR half built by two workers
  kDamaged,         // the player's damaged 2BR
  kPark,            // the player's park
  kPlant,           // the player's power plant
};

// A plot in the state at (x, y); null when the map is full.
inline PlotRecord* PlaceMapState(MapState eState, int32_t x, int32_t y) {
  PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
  if (pPlot == nullptr)
    return nullptr;
  HouseRecord& house = pPlot->House;
  const int32_t nIndex = pPlot->nPlot;
  switch (eState) {
    case MapState::kOwnedCottage:
      CreateHouseRecord(&house, 1, nIndex, 1);
      house.nAppeal = 12;
      break;
    case MapState::kRundownForSale:
      CreateHouseRecord(&house, 3, nIndex, 0);
      house.bRundown = true;
      pPlot->nState = kPlotStateForSale;
      break;
    case MapState::kHalfBuilt:
      CreateHouseRecord(&house, 0, nIndex, 1);
      StartPlotJob(&pPlot->Job, kJobConstruct, nIndex, 1, 20000, 2, false);
      pPlot->Job.bStarted = true;
      pPlot->Job.nElapsed = 10000;
      pPlot->Job.nArrivals = 2;
      pPlot->nState = kPlotStateConstructing;
      break;
    case MapState::kDamaged:
      CreateHouseRecord(&house, 2, nIndex, 1);
      house.nDamageCategory = 1;
      house.nDamageFlag = 1;
      pPlot->nState = kPlotStateDamaged;
      break;
    case MapState::kPark:
      CreateHouseRecord(&house, kMapStatesPark, nIndex, 1);
      house.nAppeal = GetHouseData(kMapStatesPark)->nAppeal;
      break;
    case MapState::kPlant:
      CreateHouseRecord(&house, kMapStatesPlant, nIndex, 1);
      break;
  }
  // The structure's picture follows the record set up after the plot's logics were made.
  CreateHouseLogics(&pPlot->Logics);
  return pPlot;
}

}  // namespace kivtest

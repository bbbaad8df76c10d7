// The plots file and the layout file of a level's map.
#include "game/world/PlotTables.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotUtils.h"
#include "game/world/StructureRules.h"
#include "platform/os/IniFile.h"

namespace {

// The point in front of the structure, where a path without one ends.
constexpr int32_t kPathFrontOffsetY = 60;

CKivRezItem* FindInfoItem(const char* pszPath) {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  return pRoot != nullptr ? pRoot->FindItem(pszPath, PackTypeCode("KIF")) : nullptr;
}

bool IsMapPlot(const PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot >= g_Plots && pPlot < g_Plots + g_MapMgr.m_nPlots && pPlot->nPlot >= 0;
}

// A decimal count as C's atoi reads it: leading blanks, an optional sign, digits; anything else counts 0.
int32_t ReadDecimal(const CKivInfoElem* pElem, const char* pszKey) {
  const char* p = pElem != nullptr ? pElem->GetParamStr(pszKey, "") : "";
  while (*p == ' ' || *p == '\t')
    ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-')
    bNegative = *p++ == '-';
  long long nValue = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)) != 0; ++p)
    nValue = std::min<long long>(nValue * 10 + (*p - '0'), INT_MAX);
  return static_cast<int32_t>(bNegative ? -nValue : nValue);
}

int32_t ElemInt(const CKivInfoElem* pElem, const char* pszKey, int32_t nDefault) {
  return pElem != nullptr ? pElem->GetParamInt(pszKey, nDefault) : nDefault;
}

// A map point held within a million pixels of the map's corner.
int32_t MapCoord(int32_t n) {
  constexpr int32_t kMapCoordLimit = 1000000;
  return std::clamp(n, -kMapCoordLimit, kMapCoordLimit);
}

// Puts a structure owned by owner on a plot the layout spreads or marks prime or zoned.
bool PlaceStructure(PlotRecord& plot, int32_t nModel, int32_t nOwner, bool bRundown) {
  if (!CreateHouseRecord(&plot.House, nModel, plot.nPlot, nOwner))
    return false;
  plot.NoSaleTimePercent = 100;
  if (bRundown) {
    plot.House.bRundown = true;
    plot.nState = kPlotStateRundown;
  }
  return true;
}

// The developer's copy of a layout in the source tree named by the ini key Internal/DevSourcePath (the
// checkout's content/data).
std::string DevLayoutPath(const char* pszItemName) {
  const std::string sRoot = plat::IniGetString("Internal", "DevSourcePath", "", std::string(g_sIniFile));
  std::string sItem(pszItemName);
  std::transform(sItem.begin(), sItem.end(), sItem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  char szTail[128];
  std::snprintf(szTail, sizeof(szTail), "/common/towns/town%03i/tracks/track%i/layouts/%s.kif", g_LevelMgr.GetTown(),
                g_LevelMgr.GetTrack(), sItem.c_str());
  return sRoot + szTail;
}

}  // namespace

bool SetUpPlotRecord(PlotRecord* pPlot, int32_t nIndex, int32_t xMap, int32_t yMap, int32_t nPrime, int32_t nZoned,
                     int32_t nNoSaleTimePercent) {
  if (pPlot == nullptr || nIndex < 0 || xMap <= 0 || yMap <= 0)
    return false;
  DestroyHouseLogics(&pPlot->Logics);
  ClearPlotRecord(pPlot);
  pPlot->nPlot = nIndex;
  pPlot->xMap = xMap;
  pPlot->yMap = yMap;
  pPlot->Prime = nPrime;
  pPlot->Zoned = nZoned;
  pPlot->NoSaleTimePercent = nNoSaleTimePercent;
  InitHouseLogicSet(&pPlot->Logics);
  pPlot->Logics.nPlot = nIndex;
  return CreateHouseLogics(&pPlot->Logics);
}

PlotRecord* CreatePlot(int32_t xMap, int32_t yMap, int32_t nPrime, int32_t nZoned, int32_t nNoSaleTimePercent) {
  if (xMap <= 0 || yMap <= 0 || g_MapMgr.m_nPlots >= kMaxPlots || g_MapMgr.m_nPlots < 0)
    return nullptr;
  const int32_t nIndex = g_MapMgr.m_nPlots++;
  PlotRecord* pPlot = &g_Plots[nIndex];
  if (!SetUpPlotRecord(pPlot, nIndex, xMap, yMap, nPrime, nZoned, nNoSaleTimePercent)) {
    --g_MapMgr.m_nPlots;
    ClearPlotRecord(pPlot);
    return nullptr;
  }
  return pPlot;
}

bool LoadPlots(const char* pszItemName) {
  if (pszItemName == nullptr)
    return false;
  char szPath[160];
  std::snprintf(szPath, sizeof(szPath), "TOWNS_TOWN%03i_PLOTS_%s", g_LevelMgr.GetTown(), pszItemName);
  CKivRezItem* pItem = FindInfoItem(szPath);
  if (pItem == nullptr)
    return false;
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem))
    return false;

  const int32_t nPlots = std::min(info.GetParamInt("Plots", nullptr, nullptr, "NumPlots", 0), kMaxPlots);
  for (int32_t i = 1; i <= nPlots; ++i) {
    char szType[32];
    std::snprintf(szType, sizeof(szType), "Plot %i", i);
    const CKivInfoElem* pElem = info.FindElem(szType, nullptr, nullptr);
    // A plots file is outside bytes: its points are held to a span far beyond any map, so the offsets added to
    // them cannot overflow.
    const int32_t xMap = MapCoord(ElemInt(pElem, "xMap", 0));
    const int32_t yMap = MapCoord(ElemInt(pElem, "yMap", 0));
    PlotRecord* pPlot = CreatePlot(xMap, yMap, ElemInt(pElem, "Prime", 0), ElemInt(pElem, "Zoned", 0),
                                   ElemInt(pElem, "NoSaleTimePercent", 100));
    if (pPlot == nullptr)
      continue;
    for (int32_t k = 1; k <= kMaxPathPoints; ++k) {
      char szX[16];
      char szY[16];
      std::snprintf(szX, sizeof(szX), "xPath%i", k);
      std::snprintf(szY, sizeof(szY), "yPath%i", k);
      const int32_t x = MapCoord(ElemInt(pElem, szX, 0));
      const int32_t y = MapCoord(ElemInt(pElem, szY, 0));
      if (x != 0 && y != 0)
        AddPlotPathPoint(pPlot, x, y);
    }
    if (pPlot->nPathPoints < kMaxPathPoints)
      AddPlotPathPoint(pPlot, xMap, yMap + kPathFrontOffsetY);
  }

  KillSpritesOfKind(kMapSpriteKind, false);
  const int32_t nSprites = std::min(info.GetParamInt("Sprites", nullptr, nullptr, "NumSprites", 0), kMaxMapSprites);
  for (int32_t i = 1; i <= nSprites && g_MapMgr.m_nMapSprites < kMaxMapSprites; ++i) {
    char szType[32];
    std::snprintf(szType, sizeof(szType), "Sprite %i", i);
    const CKivInfoElem* pElem = info.FindElem(szType, nullptr, nullptr);
    if (pElem == nullptr)
      continue;
    const char* pszImage = pElem->GetParamStr("Image", "");
    if (pszImage[0] == '\0')
      continue;
    if (AddMapSprite(pszImage, pElem->GetParamInt("x", kMapSpriteFreeX), pElem->GetParamInt("y", kMapSpriteFreeX),
                     g_MapMgr.m_nMapSprites, pElem->GetParamInt("z", 0), pElem->GetParamStr("Ani", "game_cycle100")))
      ++g_MapMgr.m_nMapSprites;
  }
  return true;
}

bool SetLayoutPlot(PlotRecord* pPlot, int32_t nModel, int32_t nOwner, bool bRundown, bool bPrime, bool bZoned,
                   int32_t nNoSaleTimePercent) {
  if (!IsMapPlot(pPlot))
    return false;
  const int32_t nMarker = nModel == 0 ? kBareLotMarker : nModel;
  if (bPrime)
    pPlot->Prime = nMarker;
  if (bZoned)
    pPlot->Zoned = nMarker;
  if (!CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner))
    return false;
  if (bRundown) {
    pPlot->House.bRundown = true;
    pPlot->nState = kPlotStateRundown;
  }
  pPlot->NoSaleTimePercent = std::clamp(nNoSaleTimePercent, 0, 100);
  return true;
}

bool SetLayoutPlotByIndex(int32_t nIndex, int32_t nModel, int32_t nOwner, bool bRundown, bool bPrime, bool bZoned,
                          int32_t nNoSaleTimePercent) {
  return SetLayoutPlot(GetPlot(nIndex), nModel, nOwner, bRundown, bPrime, bZoned, nNoSaleTimePercent);
}

bool LoadTrackLayout(const char* pszItemName) {
  const int32_t nPlots = g_MapMgr.m_nPlots;
  if (nPlots <= 0 || nPlots > kMaxPlots || pszItemName == nullptr)
    return false;

  // 1. The item; in cheat mode the developer may have the layout read from the source tree instead.
  char szPath[192];
  std::snprintf(szPath, sizeof(szPath), "TOWNS_TOWN%03i_TRACKS_TRACK%i_LAYOUTS_%s", g_LevelMgr.GetTown(),
                g_LevelMgr.GetTrack(), pszItemName);
  CKivRezItem* pItem = FindInfoItem(szPath);
  if (pItem == nullptr)
    return false;
  CKivInfo info;
  if (g_bCheatMode && g_bDevReloadLayout) {
    g_bDevReloadLayout = false;
    // No fallback to the archive: an unreadable file leaves the database empty, and a bad one what the
    // parse left (the loader logs it).
    info.Load(DevLayoutPath(pszItemName).c_str(), nullptr, nullptr);
  } else if (!info.LoadFromRezItem(pItem)) {
    return false;
  }

  // 2. Fixed placements, section by section.
  bool bPlaced[kMaxPlots] = {};
  bool bBySection[kMaxPlots] = {};
  std::vector<int32_t> sectionOrder;
  for (int32_t i = 1; i <= kMaxPlots; ++i) {
    char szType[32];
    std::snprintf(szType, sizeof(szType), "Plot %i", i);
    const CKivInfoElem* pElem = info.FindElem(szType, nullptr, nullptr);
    if (pElem == nullptr)
      continue;
    const int32_t nModel = pElem->GetParamInt("Model", -1);
    if (!IsModelDefined(nModel))
      continue;
    SetLayoutPlotByIndex(i - 1, nModel, pElem->GetParamInt("Owner", 0), pElem->GetParamInt("Rundown", 0) != 0,
                         pElem->GetParamInt("Prime", 0) != 0, pElem->GetParamInt("Zoned", 0) != 0,
                         pElem->GetParamInt("NoSaleTimePercent", 100));
    if (i - 1 < nPlots) {
      bPlaced[i - 1] = bBySection[i - 1] = true;
      sectionOrder.push_back(i - 1);
    }
  }

  // 3. The four count lists.
  struct SpreadPass {
    const char* pszSection;
    const char* pszKey;
    int32_t nOwner;
    bool bRundown;
  };
  static constexpr SpreadPass kPasses[] = {
      {"Player Plots", "HouseModel%i", 1, false},
      {"Game Plots", "HouseModel%i", 0, false},
      {"Player Plots", "RundownModel%i", 1, true},
      {"Game Plots", "RundownModel%i", 0, true},
  };
  std::vector<std::vector<int32_t>> counts(std::size(kPasses), std::vector<int32_t>(kLayoutMaxModel + 1, 0));
  for (size_t n = 0; n < std::size(kPasses); ++n) {
    const CKivInfoElem* pElem = info.FindElem(kPasses[n].pszSection, nullptr, nullptr);
    if (pElem == nullptr)
      continue;
    for (int32_t nModel = 0; nModel <= kLayoutMaxModel; ++nModel) {
      char szKey[32];
      std::snprintf(szKey, sizeof(szKey), kPasses[n].pszKey, nModel);
      counts[n][nModel] = kPasses[n].bRundown ? ReadDecimal(pElem, szKey) : pElem->GetParamInt(szKey, 0);
    }
  }

  // 4. Prime and zoned lots not placed by a section get a structure owned by nobody.
  int32_t nPrimeZonedPlaced = 0;
  for (int32_t i = 0; i < nPlots; ++i) {
    PlotRecord& plot = g_Plots[i];
    if (bBySection[i])
      continue;
    const bool bPrime = plot.Prime > 0;
    const bool bZoned = plot.Zoned > 0;
    if (bPrime == bZoned)
      continue;
    int32_t& nValue = bPrime ? plot.Prime : plot.Zoned;
    const int32_t nModel = nValue == kBareLotMarker ? 0 : nValue;
    nValue = nModel == 0 ? kBareLotMarker : nModel;
    if (plot.nPlot >= 0 && IsModelDefined(nModel) && PlaceStructure(plot, nModel, 0, false)) {
      bPlaced[i] = true;
      ++nPrimeZonedPlaced;
    }
  }

  // 5. The random part of the order: every plot neither prime nor placed by a section. The picker's own
  // discarded draw is the only extra one, and nothing reseeds the generator, so the spread differs from play
  // to play.
  std::fill(std::begin(g_MapMgr.m_PlotOrder), std::end(g_MapMgr.m_PlotOrder), -1);
  int32_t nOrder = 0;
  auto pPicker = std::make_unique<KivRandomPicker>();
  if (InitRandomPicker(pPicker.get(), 0, nPlots - 1)) {
    for (int32_t n = 0; n < nPlots; ++n) {
      const int32_t nIndex = PickRandomUnused(pPicker.get(), -1, false);
      if (nIndex >= 0 && nIndex < nPlots && g_Plots[nIndex].Prime < 1 && !bBySection[nIndex] && nOrder < kMaxPlots)
        g_MapMgr.m_PlotOrder[nOrder++] = nIndex;
    }
  }

  // 6. Spreading: all four passes share one running position along the order.
  int32_t nPos = 0;
  for (size_t n = 0; n < std::size(kPasses); ++n) {
    for (int32_t nModel = 0; nModel <= kLayoutMaxModel; ++nModel) {
      const int32_t nCount = counts[n][nModel];
      for (int32_t k = 0; k < nCount && nPos < kMaxPlots; ++k, ++nPos) {
        const int32_t nIndex = g_MapMgr.m_PlotOrder[nPos];
        if (nIndex < 0 || nIndex >= nPlots || bPlaced[nIndex] || g_Plots[nIndex].nPlot < 0 || !IsModelDefined(nModel))
          continue;
        if (PlaceStructure(g_Plots[nIndex], nModel, kPasses[n].nOwner, kPasses[n].bRundown))
          bPlaced[nIndex] = true;
      }
    }
  }

  // 7. Then the prime plots (when any prime or zoned lot was placed) and the plots placed by sections; a plot
  // both prime and placed by its section would come twice, so the order keeps its first 24 entries.
  if (nPrimeZonedPlaced > 0)
    for (int32_t i = 0; i < nPlots && nOrder < kMaxPlots; ++i)
      if (g_Plots[i].Prime > 0)
        g_MapMgr.m_PlotOrder[nOrder++] = i;
  for (size_t n = 0; n < sectionOrder.size() && nOrder < kMaxPlots; ++n)
    g_MapMgr.m_PlotOrder[nOrder++] = sectionOrder[n];
  return true;
}

// Path points and map decoration sprites.
#include "game/world/PlotUtils.h"

#include <cctype>
#include <cstddef>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/world/MapMgr.h"

namespace {

constexpr int32_t kMapSpriteShownBelowX = -998;

void CopyUpper(char* pszDest, size_t nSize, const char* pszSource) {
  size_t n = 0;
  for (; n + 1 < nSize && pszSource[n] != '\0'; ++n)
    pszDest[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(pszSource[n])));
  pszDest[n] = '\0';
}

}  // namespace

bool AddPlotPathPoint(PlotRecord* pPlot, int32_t x, int32_t y) {
  if (pPlot == nullptr || pPlot->nPathPoints < 0 || pPlot->nPathPoints >= kMaxPathPoints)
    return false;
  pPlot->Path[pPlot->nPathPoints++] = {x, y};
  return true;
}

bool AddMapSprite(const char* pszImage, int32_t x, int32_t y, int32_t nEntry, int32_t z, const char* pszAni) {
  if (pszImage == nullptr || pszAni == nullptr || pszImage[0] == '\0' || nEntry < 0 || nEntry >= kMaxMapSprites)
    return false;
  MapSpriteEntry& entry = g_MapMgr.m_MapSprites[nEntry];
  entry.x = x;
  entry.y = y;
  entry.z = z;
  CopyUpper(entry.szImage, sizeof(entry.szImage), pszImage);
  CopyUpper(entry.szAni, sizeof(entry.szAni), pszAni);
  entry.bShown = false;
  ShowMapSprite(nEntry);
  return true;
}

void ShowMapSprite(int32_t nEntry) {
  if (nEntry < 0 || nEntry >= kMaxMapSprites)
    return;
  MapSpriteEntry& entry = g_MapMgr.m_MapSprites[nEntry];
  if (entry.x < kMapSpriteShownBelowX || entry.bShown)
    return;
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return;
  CSprite* pSprite =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("AniCycle", kMapSpriteKind, entry.x, entry.y, entry.z, 0);
  if (pSprite == nullptr)
    return;
  pSprite->SetImageSetByNameFirst(entry.szImage);
  pSprite->StartAniByName(entry.szAni);
  entry.bShown = true;
}

bool CanFlipHouseForSale(const PlotRecord*) {
  return false;
}

int32_t GetPendingAppealChange(const PlotRecord*) {
  return 0;
}

void AddWorkers(int32_t) {}

// Small operations on plots: flipping from the market, pending appeal, paths, decoration sprites, hiring.
#include "game/world/PlotUtils.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "Src/core/KivIntRange.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/HouseData.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/StructureRules.h"

namespace {

// An entry whose x lies below this value is never given a sprite.
constexpr int32_t kMapSpriteShownBelowX = -998;
constexpr int32_t kOwnerPlayer = 1;

// A model with no definition adds no appeal.
int32_t ModelAppeal(int32_t nModel) {
  return IsModelDefined(nModel) ? GetHouseData(nModel)->nAppeal : 0;
}

// At most nSize − 1 characters are copied and the result is always terminated, so nSize must be at
// least 1; each character goes through unsigned char so toupper gets no negative value.
void CopyUpper(char* pszDest, size_t nSize, const char* pszSource) {
  size_t n = 0;
  for (; n + 1 < nSize && pszSource[n] != '\0'; ++n)
    pszDest[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(pszSource[n])));
  pszDest[n] = '\0';
}

}  // namespace

bool AddPlotPathPoint(PlotRecord* pPlot, int32_t x, int32_t y) {
  // A negative or full count refuses the point and leaves the path unchanged.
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
  // Marking the entry unshown lets ShowMapSprite make a sprite for it even when the entry already
  // had one.
  entry.bShown = false;
  ShowMapSprite(nEntry);
  return true;
}

void ShowMapSprite(int32_t nEntry) {
  if (nEntry < 0 || nEntry >= kMaxMapSprites)
    return;
  MapSpriteEntry& entry = g_MapMgr.m_MapSprites[nEntry];
  // An entry already shown gets no second sprite.
  if (entry.x < kMapSpriteShownBelowX || entry.bShown)
    return;
  // Without a scene the entry stays unshown, so a later call can still show it.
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

bool CanFlipHouseForSale(const PlotRecord* pPlot) {
  // The house must not be the player's, must be listed or offered, must have a flip cost, and must
  // have no upgrades, with the money and free workers for that cost.
  if (pPlot == nullptr || pPlot->House.nOwner == kOwnerPlayer ||
      (pPlot->nState != kPlotStateForSale && pPlot->nState != kPlotStateOffer))
    return false;
  PlotJobCost cost;
  if (!GetFlipJobCost(pPlot, &cost))
    return false;
  return g_Player.m_nMoney >= cost.nValue && g_Player.GetFreeWorkers() >= cost.nWorkers &&
         CountHouseUpgrades(&pPlot->House) == 0;
}

int32_t GetPendingAppealChange(const PlotRecord* pPlot) {
  // No job on any plot means no change, so the neighbour search is skipped.
  if (pPlot == nullptr || CountPlotsWithAnyJob() == 0)
    return 0;
  PlotRecord* neighbours[kMaxPlots];
  const int32_t nNeighbours = FindNeighbourPlots(pPlot, neighbours);
  int64_t nChange = 0;
  for (int32_t i = 0; i < nNeighbours; ++i) {
    const PlotRecord& other = *neighbours[i];
    // A construction adds the appeal of the model being built (the job's data), a demolition takes
    // away the standing model's, and a shop's staffing job takes away the house's present appeal;
    // the 64-bit sum is clamped to int32.
    switch (other.Job.nType) {
      case kJobConstruct:
        nChange += ModelAppeal(other.Job.nData);
        break;
      case kJobDemolish:
        nChange -= ModelAppeal(other.House.nModel);
        break;
      case kJobStaffShop:
        nChange -= other.House.nAppeal;
        break;
      default:
        break;
    }
  }
  return Kiv_ClampToInt32(nChange);
}

void AddWorkers(int32_t n) {
  // A negative count is no hire: it would take workers away and count a negative total.
  if (n <= 0 || g_Player.m_nWorkers >= kMaxWorkers)
    return;
  // A negative worker count counts as 0; for example 95 workers and a hire of 10 add 4, and the
  // statistic counts those 4.
  const int32_t nAdded = std::min(n, kMaxWorkers - std::max(0, g_Player.m_nWorkers));
  CountStat(kStatWorkersEarned, nAdded);
  g_Player.m_nWorkers += nAdded;
}

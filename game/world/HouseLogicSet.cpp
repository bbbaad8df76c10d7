// A plot's house logic set: the slot table, and creating and destroying the slots' sprites.
#include "game/world/HouseLogicSet.h"

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSpriteUtils.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotLogic.h"

namespace {

struct HouseLogicSlot {
  const char* pszLogic;  // null: the slot is kept but never filled
  int32_t nKind;
  int32_t z;
  int32_t dx;
};

// Slots 1 to 31, in order.
constexpr HouseLogicSlot kSlots[kHouseLogicSlots] = {
    {"HouseBaseLogic", 5500, 0, 0},
    {"HouseJobLogic", 5535, 108, 25},
    {"HouseStateLogic", 5503, 110, 0},
    {"HouseUpgradeLogic", 5501, 100, 0},
    {"HouseWorkersLogic", 5504, 105, 0},
    {"HouseConstructLogic", 5507, 40, 0},
    {"HouseDemolishLogic", 5508, 35, 0},
    {"HousePriceLogic", 5510, 112, 0},
    {"HousePrimeLogic", 5511, 105, 0},
    {"HouseInspectedLogic", 5512, 105, 0},
    {nullptr, 0, 0, 0},  // the permit badge's place
    {"HouseDonateLogic", 5514, 105, 0},
    {"HouseAppealLogic", 5515, 105, 0},
    {"HouseAppealRingLogic", 5516, 104, 0},
    {"HousePaintLogic", 5517, 10, 0},
    {"HousePaintedLogic", 5532, 9, 0},
    {"HouseLandscapeLogic", 5518, 12, 0},
    {"HouseLandscapedLogic", 5533, 13, 0},
    {"HouseTouchLogic", 5519, 120, 0},
    {"HouseLightningLogic", 5520, 105, 0},
    {"HouseAniLogic", 5521, 10, 0},
    {nullptr, 0, 0, 0},  // the restore picture's place
    {"HouseReforestLogic", 5526, 40, 0},
    {"HouseHarvestLogic", 5527, 35, 0},
    {"HouseStagedLogic", 5528, 105, 0},
    {"HouseAppraisedLogic", 5529, 105, 0},
    {nullptr, 0, 0, 0},
    {nullptr, 0, 0, 0},
    {"HouseFlippingLogic", 5534, 99, 0},
    {"HousePowerLogic", 5523, 10, 0},
    {"HousePowerRatingLogic", 5538, 105, 0},
};

// The scene draws sprites of equal z in creation order, so this order decides which badge at z 105 lies on
// top; the bank advisor's badge comes last.
constexpr int32_t kCreateOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 23, 24, 25, 26, 29, 30, 31, 12};

constexpr int32_t kBaseSlot = 1;

CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

void DestroySlot(HouseLogicSet* pSet, int32_t nSlot) {
  uint32_t& uId = pSet->SpriteIDs[nSlot - 1];
  // At shutdown the scene is gone before the map: nothing is left to kill then.
  if (uId == 0 || SceneSprites() == nullptr)
    return;
  KillSprite(uId);
  uId = 0;
}

void CreateSlot(HouseLogicSet* pSet, int32_t nSlot) {
  DestroySlot(pSet, nSlot);
  const HouseLogicSlot& slot = kSlots[nSlot - 1];
  PlotRecord* pPlot = GetPlot(pSet->nPlot);
  CDynamicMgr* pSprites = SceneSprites();
  if (slot.pszLogic == nullptr || pPlot == nullptr || pSprites == nullptr)
    return;
  const CLogic* pTemplate = FindWapObjByName(slot.pszLogic, g_Wap.m_pLogicMgr);
  if (pTemplate == nullptr)
    return;
  CSprite* pSprite = pSprites->CreateSprite(slot.nKind, pPlot->xMap + slot.dx, pPlot->yMap, slot.z, pTemplate, 0);
  if (pSprite == nullptr)
    return;
  SetLogicPlot(pSprite, pPlot);
  pSet->SpriteIDs[nSlot - 1] = pSprite->GetSerial();
  // The structure's picture is there in the frame the plot appears, not one update later.
  if (nSlot == kBaseSlot && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->Call(pSprite);
}

}  // namespace

void InitHouseLogicSet(HouseLogicSet* pSet) {
  if (pSet != nullptr)
    *pSet = HouseLogicSet{};
}

bool CreateHouseLogics(HouseLogicSet* pSet) {
  if (pSet == nullptr)
    return false;
  for (int32_t nSlot : kCreateOrder)
    CreateSlot(pSet, nSlot);
  return GetPlot(pSet->nPlot) != nullptr;
}

void DestroyHouseLogics(HouseLogicSet* pSet) {
  if (pSet == nullptr)
    return;
  for (int32_t nSlot = 1; nSlot <= kHouseLogicSlots; ++nSlot)
    DestroySlot(pSet, nSlot);
}

// Crediting bought items and the capped balances.
#include "game/screens/StoreCredits.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Src/core/KivInfo.h"
#include "game/base/EnergyMgr.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/screens/StoreMgr.h"

// Set together with the town manager's own progress flag whenever a level or bought gate opens
// something new.
bool g_bProgressMapDirty = false;

void AddWorldPoints(int32_t n) {
  // The sum is widened to 64 bits so it cannot overflow before the clamp. A balance at
  // kMaxWorldPoints plus 100 stays at the maximum, and a negative n larger than the balance gives
  // 0.
  const int64_t nSum = static_cast<int64_t>(g_CurrentUser.WorldPoints) + n;
  g_CurrentUser.WorldPoints = static_cast<int32_t>(std::clamp<int64_t>(nSum, 0, kMaxWorldPoints));
  // The dirty flag is set even when the clamp leaves the value unchanged.
  g_CurrentUser.UserBlockDirty = 1;
}

void AddJumpstarts(int32_t n) {
  const int64_t nSum = static_cast<int64_t>(g_CurrentUser.Jumpstarts) + n;
  g_CurrentUser.Jumpstarts = static_cast<int32_t>(std::clamp<int64_t>(nSum, 0, kMaxJumpstarts));
  g_CurrentUser.UserBlockDirty = 1;
}

// Building types 200 to 207 map to feature slots. Type 205 and any other type fall to slot 0,
// which is still set, and the function then returns 0.
int32_t SetFeaturePurchased(int32_t nBuildingType) {
  int32_t nFlag = 0;
  switch (nBuildingType) {
    case 200:
      nFlag = 1;
      break;
    case 201:
      nFlag = 2;
      break;
    case 202:
      nFlag = 3;
      break;
    case 203:
      nFlag = 4;
      break;
    case 204:
      nFlag = 7;
      break;
    case 206:
      nFlag = 6;
      break;
    case 207:
      nFlag = 5;
      break;
    default:
      break;
  }
  g_CurrentUser.PurchasedFeatures[nFlag] = 1;
  g_CurrentUser.UserBlockDirty = 1;
  return nFlag;
}

bool RaiseHighestLevel(int32_t nLevel) {
  // The level only ever rises. With the highest at 12, asking for 12 returns false and touches no
  // flags, while 13 sets all three.
  if (nLevel <= g_TownMgr.m_nHighestUnlockedLevel)
    return false;
  g_TownMgr.m_nHighestUnlockedLevel = nLevel;
  g_TownMgr.m_bNewLevelUnlocked = true;
  g_TownMgr.m_bProgressDirty = true;
  g_bProgressMapDirty = true;
  return true;
}

namespace {

bool OpenGate(int32_t nGate) {
  CTown* pTown = g_TownMgr.GetGatedTown(nGate);
  if (pTown == nullptr)
    return false;
  pTown->m_bGateOpened = true;
  // The gate's reveal is not played for a gate that was bought.
  pTown->m_bRevealed = true;
  g_TownMgr.m_bProgressDirty = true;
  RaiseHighestLevel(pTown->m_nFirstLevel);
  // The map flag is also set when an earlier unlock left m_bNewLevelUnlocked true, even if this
  // gate's first level was not above the highest.
  if (g_TownMgr.m_bNewLevelUnlocked)
    g_bProgressMapDirty = true;
  return true;
}

// The catalogue item a bought name stands for: by internal name, else by product id (the name's text, then the
// number when above 0).
const CStoreItem* FindBoughtItem(const char* pszItemName, int32_t nProductId) {
  // Looks up the internal name first, then the same text as a product id. A number above 0 is the
  // last resort, turned into text, so 42 is looked up as "42".
  const CStoreItem* pItem = nullptr;
  if (pszItemName != nullptr) {
    pItem = FindStoreItemByName(pszItemName);
    if (pItem == nullptr)
      pItem = FindStoreItemByProductId(pszItemName);
  }
  if (pItem == nullptr && nProductId > 0)
    pItem = FindStoreItemByProductId(std::to_string(nProductId).c_str());
  return pItem;
}

// The plain credits outside the catalogue, in the order they are looked up.
enum class PlainCredit { None, Jumpstarts, WorldPoints, LevelJump };

// A null name, or one matching none of the three, gives None.
PlainCredit PlainCreditOf(const char* pszItemName) {
  if (pszItemName == nullptr)
    return PlainCredit::None;
  if (Kiv_InfoNamesEqual(pszItemName, "Jumpstarts"))
    return PlainCredit::Jumpstarts;
  if (Kiv_InfoNamesEqual(pszItemName, "WorldPoints"))
    return PlainCredit::WorldPoints;
  if (Kiv_InfoNamesEqual(pszItemName, "LevelJump"))
    return PlainCredit::LevelJump;
  return PlainCredit::None;
}

std::string PlainCreditText(PlainCredit eCredit, int32_t nQuantity) {
  // Zero-filled, so None yields an empty string.
  char sz[48] = {};
  switch (eCredit) {
    case PlainCredit::Jumpstarts:
      std::snprintf(sz, sizeof(sz), "%i Jumpstarts", nQuantity);
      break;
    case PlainCredit::WorldPoints:
      std::snprintf(sz, sizeof(sz), "%i World Points", nQuantity);
      break;
    case PlainCredit::LevelJump:
      std::snprintf(sz, sizeof(sz), "Level %i Unlock", nQuantity);
      break;
    case PlainCredit::None:
      break;
  }
  return sz;
}

// The delivered-list text of a catalogue item, as its credit gives it.
std::string CatalogueItemText(const CStoreItem& item) {
  // Refills deliver no text. A gate is named by its number, and other kinds use their delivered
  // name cut to 127 characters.
  switch (item.GetKind()) {
    case kStoreKindTimerRefill:
    case kStoreKindEnergyRefill:
      return "";
    case kStoreKindPassportGate: {
      char sz[48];
      std::snprintf(sz, sizeof(sz), "Passport Gate #%i", item.m_nData);
      return sz;
    }
    default:
      return item.m_sDeliveredName.substr(0, 127);
  }
}

}  // namespace

// The output is cleared first and written only on success. An unknown kind, or a gate number with
// no gated town, returns false.
bool GrantCatalogueItem(const CStoreItem& item, std::string* psDelivered) {
  if (psDelivered != nullptr)
    psDelivered->clear();
  switch (item.GetKind()) {
    case kStoreKindWorldPoints:
      AddWorldPoints(item.m_nQuantity);
      MarkBarTabsDirty();
      break;
    case kStoreKindJumpstart:
      AddJumpstarts(item.m_nQuantity);
      break;
    case kStoreKindPartnership:
      SetFeaturePurchased(item.m_nData);
      MarkBarTabsDirty();
      break;
    case kStoreKindTimerRefill:
      break;
    case kStoreKindEnergyRefill:
      // Adds a full maximum's worth of energy.
      g_EnergyMgr.AddEnergy(g_EnergyMgr.m_nMaxEnergy);
      g_EnergyMgr.GetEnergy();
      break;
    case kStoreKindPassportGate:
      if (!OpenGate(item.m_nData))
        return false;
      break;
    default:
      return false;
  }
  if (psDelivered != nullptr)
    *psDelivered = CatalogueItemText(item);
  return true;
}

// A catalogue match takes precedence, and then nQuantity is ignored for the item's own quantity.
// For LevelJump the quantity is the level number, and success is reported even when the level was
// not above the highest.
bool GrantStoreItem(const char* pszItemName, int32_t nProductId, int32_t nQuantity, std::string* psDelivered) {
  if (psDelivered != nullptr)
    psDelivered->clear();
  if (const CStoreItem* pItem = FindBoughtItem(pszItemName, nProductId))
    return GrantCatalogueItem(*pItem, psDelivered);
  const PlainCredit eCredit = PlainCreditOf(pszItemName);
  switch (eCredit) {
    case PlainCredit::Jumpstarts:
      AddJumpstarts(nQuantity);
      break;
    case PlainCredit::WorldPoints:
      AddWorldPoints(nQuantity);
      MarkBarTabsDirty();
      break;
    case PlainCredit::LevelJump:
      RaiseHighestLevel(nQuantity);
      break;
    case PlainCredit::None:
      return false;
  }
  if (psDelivered != nullptr)
    *psDelivered = PlainCreditText(eCredit, nQuantity);
  return true;
}

// Uses the same lookup order as GrantStoreItem but credits nothing. An unknown name yields an
// empty string.
std::string DescribeStoreItem(const char* pszItemName, int32_t nProductId, int32_t nQuantity) {
  if (const CStoreItem* pItem = FindBoughtItem(pszItemName, nProductId))
    return CatalogueItemText(*pItem);
  return PlainCreditText(PlainCreditOf(pszItemName), nQuantity);
}

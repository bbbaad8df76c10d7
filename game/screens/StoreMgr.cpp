// The store catalogue: reading the items, their remote overrides, price texts and lookups.
#include "game/screens/StoreMgr.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/GameUtils.h"
#include "online/LeanplumMgr.h"
#include "platform/os/Clock.h"

// Items are owned through unique_ptr in m_Items, so pointers from the lookups stay valid until
// RemoveAllItems clears the list.
CStoreMgr g_StoreMgr;

namespace {

constexpr const char* kStoreItemsName = "INFO_STOREITEMS";
// The position of a name is the kind number: GetTypeName indexes this array with m_nKind, and
// KindOfTypeName answers the index.
constexpr const char* kKindNames[] = {"WorldPoints", "Jumpstart",    "Partnership",
                                      "TimerRefill", "EnergyRefill", "PassportGate"};
constexpr int32_t kKindCount = 6;

// The kind of an element type (names compared ignoring case), or -1.
int32_t KindOfTypeName(const char* pszType) {
  for (int32_t n = 0; n < kKindCount; ++n)
    if (Kiv_InfoNamesEqual(pszType, kKindNames[n]))
      return n;
  return -1;
}

// A decimal integer with an optional sign; false (missing) without a digit.
bool ReadNumber(const CKivInfoElem* pElem, const char* pszName, int32_t* pValue) {
  const char* pszValue = pElem->GetParamStr(pszName, nullptr);
  if (pszValue == nullptr)
    return false;
  const char* p = pszValue;
  // Leading spaces and tabs are skipped. " -42" reads as -42, "12abc" reads as 12, and "abc" or
  // "-" is missing.
  while (*p == ' ' || *p == '\t')
    ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-')
    bNegative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p)))
    return false;
  int64_t n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    n = std::min<int64_t>(n * 10 + (*p - '0'), int64_t(INT32_MAX) + 1);
  n = bNegative ? -n : n;
  *pValue = static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
  return true;
}

int32_t ReadInt(const CKivInfoElem* pElem, const char* pszName, int32_t nDefault) {
  int32_t n = nDefault;
  // A missing or unparsable value gives nDefault.
  return ReadNumber(pElem, pszName, &n) ? n : nDefault;
}

// Slogan stickers are frames 25-30.
int32_t PickSloganSticker(int32_t nOldPrice) {
  // For example, tick 1000 and old price 99 give 1099 % 6 = 1, so sticker 26.
  return static_cast<int32_t>((uint64_t(plat::GetTickMs()) + uint32_t(nOldPrice)) % 6) + 25;
}

}  // namespace

CStoreItem::~CStoreItem() {
  Reset();
}

const char* CStoreItem::GetTypeName() const {
  return m_nKind >= 0 && m_nKind < kKindCount ? kKindNames[m_nKind] : "Unknown";
}

void CStoreItem::Reset() {
  m_nKind = 0;
  m_nNonConsumable = 0;
  m_sInternalName.clear();
  m_sDisplayName.clear();
  m_sDeliveredName.clear();
  m_sProductId.clear();
  m_sPriceText.clear();
  m_nPriceInCents = 0;
  m_nQuantity = 0;
  m_nData = 0;
  m_nSticker = 0;
  m_nSaleSticker = 0;
  m_sSaleMode.clear();
  m_bValid = false;
  m_bOnSale = false;
  m_bPriced = false;
}

void CStoreItem::Term() {
  Reset();
}

bool CStoreItem::Setup(int32_t nKind, const CKivInfoElem* pElem) {
  m_nKind = nKind;
  // A kind outside 0..5 leaves m_nNonConsumable as it was.
  if (nKind == kStoreKindPartnership || nKind == kStoreKindPassportGate)
    m_nNonConsumable = 1;
  else if (nKind >= 0 && nKind < kKindCount)
    m_nNonConsumable = 0;
  m_sInternalName = pElem->GetParamStr("InternalName", "MISSING INTERNAL NAME!");
  m_sProductId = pElem->GetParamStr("ProductID", "MISSING PRODUCT ID!");
  // Non-consumables are always quantity 1, whatever the file says.
  m_nQuantity = IsNonConsumable() ? 1 : ReadInt(pElem, "Quantity", 1);
  m_nData = ReadInt(pElem, "Data", 0);
  m_sDisplayName = pElem->GetParamStr("DevDisplayName", "MISSING DISPLAY NAME!");
  m_sDeliveredName = m_sDisplayName;
  m_nPriceInCents = ReadInt(pElem, "PriceInCents", 99);
  m_nSticker = ReadInt(pElem, "Sticker", 0);
  m_sSaleMode = pElem->GetParamStr("SaleSticker", "0");
  // Overrides come after the file values and before the price text, so the text shows the
  // overridden price.
  ApplyServerOverrides();
  m_sPriceText = FormatStorePrice(m_nPriceInCents);
  m_bPriced = true;
  m_bValid = true;
  return true;
}

std::string CStoreItem::GetServerVarPath() const {
  char sz[128];
  const char chLast = m_sInternalName.empty() ? '\0' : m_sInternalName.back();
  // Only the last character is read as the tier: "WorldPointsPackTier3" gives 3, "...Tier12" gives
  // 2, and a name not ending in a digit gives 0.
  const int32_t nTier = std::isdigit(static_cast<unsigned char>(chLast)) ? chLast - '0' : 0;
  switch (m_nKind) {
    case kStoreKindWorldPoints:
      std::snprintf(sz, sizeof(sz), "Store/WorldPoints/Tier%i", nTier);
      return sz;
    case kStoreKindJumpstart:
      std::snprintf(sz, sizeof(sz), "Store/Jumpstarts/Tier%i", nTier);
      return sz;
    case kStoreKindPartnership:
      std::snprintf(sz, sizeof(sz), "Store/Partnerships/%.63s", m_sInternalName.c_str());
      return sz;
    default:
      return "";
  }
}

void CStoreItem::ApplyServerOverrides() {
  const std::string sBase = GetServerVarPath();
  // Other kinds have no path, and without server vars loaded the file values stand.
  if (sBase.empty() || !g_LeanplumMgr.HasVars())
    return;
  m_nSticker = g_LeanplumMgr.GetVarInt((sBase + "/Sticker").c_str(), m_nSticker);
  if (const char* pszMode = g_LeanplumMgr.GetVarText((sBase + "/SaleSticker").c_str()))
    m_sSaleMode = pszMode;
  if (!IsNonConsumable())
    m_nQuantity = g_LeanplumMgr.GetVarInt((sBase + "/Quantity").c_str(), m_nQuantity);
  m_nPriceInCents = g_LeanplumMgr.GetVarInt((sBase + "/SuggestedPriceInCents").c_str(), m_nPriceInCents);
}

bool CStoreItem::SetProductInfo(const char* pszTitle, const char* pszDescription, const char* pszPrice,
                                int32_t nPriceInCents) {
  // Any null text or a negative price is refused, and nothing changes.
  if (pszTitle == nullptr || pszDescription == nullptr || pszPrice == nullptr || nPriceInCents < 0)
    return false;
  // The sale is judged against the current price, which may already be a server override. A price
  // equal to or above it leaves the sale state as it was.
  if (nPriceInCents < m_nPriceInCents) {
    m_bOnSale = true;
    const int32_t nOld = m_nPriceInCents;
    if (Kiv_InfoNamesEqual(m_sSaleMode, "Calculate"))
      m_nSaleSticker = ComputeSaleSticker(nOld, nPriceInCents);
    else if (Kiv_InfoNamesEqual(m_sSaleMode, "Slogan"))
      m_nSaleSticker = PickSloganSticker(nOld);
    else if (Kiv_InfoNamesEqual(m_sSaleMode, "Random"))
      m_nSaleSticker = RandomPercent(50) ? ComputeSaleSticker(nOld, nPriceInCents) : PickSloganSticker(nOld);
    else
      m_nSaleSticker = std::atoi(m_sSaleMode.c_str());
  }
  m_sDisplayName = pszTitle;
  m_sDeliveredName = pszDescription;
  m_sPriceText = pszPrice;
  m_nPriceInCents = nPriceInCents;
  m_bPriced = true;
  return true;
}

int32_t ComputeSaleSticker(int32_t nOldPrice, int32_t nNewPrice) {
  if (nNewPrice <= 0 || nNewPrice >= nOldPrice)
    return 0;
  const int32_t nPercent = static_cast<int32_t>((1.0 - double(nNewPrice) / double(nOldPrice)) * 100.0);
  // For example, 199 to 99 gives (1 - 99/199) * 100 = 50.25, truncated to 50, and sticker (50 + 1)
  // / 5 = 10; a 4% cut gives 0.
  return nPercent >= 5 && nPercent <= 95 ? (nPercent + 1) / 5 : 0;
}

std::string FormatStorePrice(int32_t nPriceInCents) {
  const int64_t nCents = nPriceInCents;
  char szMoney[kFormatBufferSize];
  // The whole units are formatted by FormatMoney, and the two cent digits come from the remainder;
  // 1999 gives units 19 and ".99".
  FormatMoney(szMoney, static_cast<int32_t>(nCents / 100));
  std::string sText = szMoney;
  char szCents[8];
  std::snprintf(szCents, sizeof(szCents), ".%02d", static_cast<int32_t>(std::llabs(nCents % 100)));
  // The cents go right after the last digit of the whole units, so a trailing sign stays last.
  const size_t nLastDigit = sText.find_last_of("0123456789");
  if (nLastDigit == std::string::npos)
    sText += szCents;
  else
    sText.insert(nLastDigit + 1, szCents);
  return sText;
}

int32_t CStoreMgr::AddItemsFromInfo(const CKivInfo& info) {
  int32_t nAdded = 0;
  for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    const int32_t nKind = KindOfTypeName(pType->GetName());
    // Types whose names are not store kinds are skipped, and so are their elements.
    if (nKind < 0)
      continue;
    for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      auto pItem = std::make_unique<CStoreItem>();
      if (!pItem->Setup(nKind, pElem))
        continue;
      m_Items.push_back(std::move(pItem));
      ++nAdded;
    }
  }
  return nAdded;
}

int32_t CStoreMgr::AddItemsFromRez() {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return 0;
  // A KEF item of this name is preferred over the KIF one.
  CKivRezItem* pItem = pRoot->FindItem(kStoreItemsName, PackTypeCode("KEF"));
  if (pItem != nullptr)
    LogPrintf("CStoreMgr::AddItemsFromRez() - Using .kef file\n");
  else
    pItem = pRoot->FindItem(kStoreItemsName, PackTypeCode("KIF"));
  if (pItem == nullptr)
    return 0;
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("CStoreMgr::AddItemsFromRez() - could not read %s\n", kStoreItemsName);
    return 0;
  }
  const int32_t nAdded = AddItemsFromInfo(info);
  // The items keep their own copies of the strings, so the info is no longer needed.
  info.Clear();
  return nAdded;
}

void CStoreMgr::RemoveAllItems() {
  m_Items.clear();
}

CStoreItem* CStoreMgr::FindItemByName(const std::string& sName) const {
  for (const auto& pItem : m_Items)
    if (pItem->m_sInternalName == sName)
      return pItem.get();
  return nullptr;
}

CStoreItem* CStoreMgr::FindItemByProductId(const std::string& sId) const {
  for (const auto& pItem : m_Items)
    if (pItem->m_sProductId == sId)
      return pItem.get();
  return nullptr;
}

int32_t CStoreMgr::GetItemNumber(const CStoreItem* pItem) const {
  // Numbers are 1-based so that 0 can mean "not in the catalogue"; GetItemByNumber rejects 0.
  for (size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].get() == pItem)
      return static_cast<int32_t>(i + 1);
  return 0;
}

CStoreItem* CStoreMgr::GetItemByNumber(int32_t nNumber) const {
  return nNumber >= 1 && nNumber <= GetItemCount() ? m_Items[size_t(nNumber - 1)].get() : nullptr;
}

CStoreItem* FindStoreItemByName(const char* pszName) {
  // A null name searches for the empty name.
  return g_StoreMgr.FindItemByName(pszName != nullptr ? pszName : "");
}

CStoreItem* FindStoreItemByProductId(const char* pszId) {
  return g_StoreMgr.FindItemByProductId(pszId != nullptr ? pszId : "");
}

// The store catalogue: the items the player can buy, read once at start-up from "INFO_STOREITEMS".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivObject.h"

class CKivInfo;
class CKivInfoElem;

// Kinds of store items; their names are the catalogue's element types.
enum : int32_t {
  kStoreKindWorldPoints = 0,
  kStoreKindJumpstart = 1,
  kStoreKindPartnership = 2,
  kStoreKindTimerRefill = 3,
  kStoreKindEnergyRefill = 4,
  kStoreKindPassportGate = 5,
};

class CStoreItem : public CKivObject {
public:
  ~CStoreItem() override;
  bool IsValid() const override { return m_bValid; }
  // Reads the element's parameters, applies the remote overrides and makes the price text. Never fails.
  virtual bool Setup(int32_t nKind, const CKivInfoElem* pElem);
  virtual void Term();
  virtual void Reset();
  // Live product data; the item goes on sale when the new price is below the current one. Refused for a
  // null text or a negative price.
  virtual bool SetProductInfo(const char* pszTitle, const char* pszDescription, const char* pszPrice,
                              int32_t nPriceInCents);
  virtual bool IsNonConsumable() const { return m_nNonConsumable != 0; }
  virtual int32_t GetKind() const { return m_nKind; }
  // The kind's name, "Unknown" for any other kind.
  const char* GetTypeName() const;
  // The remote variables' base path of the item ("" for kinds never overridden).
  std::string GetServerVarPath() const;
  void ApplyServerOverrides();
  // The sticker frame a store shows: the sale sticker while on sale, else the sticker.
  int32_t GetShownSticker() const { return m_bOnSale ? m_nSaleSticker : m_nSticker; }

  int32_t m_nKind = 0;
  int32_t m_nNonConsumable = 0;
  std::string m_sInternalName;
  std::string m_sDisplayName;
  std::string m_sDeliveredName;  // what delivery lists show
  std::string m_sProductId;
  std::string m_sPriceText;
  int32_t m_nPriceInCents = 0;
  int32_t m_nQuantity = 0;
  int32_t m_nData = 0;
  int32_t m_nSticker = 0;
  int32_t m_nSaleSticker = 0;
  std::string m_sSaleMode;
  bool m_bValid = false;
  bool m_bOnSale = false;
  bool m_bPriced = false;
};

class CStoreMgr {
public:
  // Reads "INFO_STOREITEMS" from the archive (the enciphered form first); answers the number of items added.
  int32_t AddItemsFromRez();
  // Adds an item for every element of a kind type, in order; answers how many.
  int32_t AddItemsFromInfo(const CKivInfo& info);
  void RemoveAllItems();
  CStoreItem* FindItemByName(const std::string& sName) const;
  CStoreItem* FindItemByProductId(const std::string& sId) const;
  int32_t GetItemCount() const { return static_cast<int32_t>(m_Items.size()); }
  // An item's place in the catalogue counted from 1 (0 for none), and the item at such a place: what a
  // command's parameter carries in place of a pointer.
  int32_t GetItemNumber(const CStoreItem* pItem) const;
  CStoreItem* GetItemByNumber(int32_t nNumber) const;

  std::vector<std::unique_ptr<CStoreItem>> m_Items;
};

extern CStoreMgr g_StoreMgr;

// The first item of that internal name (or product id); a null text is looked up as "".
CStoreItem* FindStoreItemByName(const char* pszName);
CStoreItem* FindStoreItemByProductId(const char* pszId);

// The price text of a price in cents: the whole units as FormatMoney writes them, with "." and the two cent
// digits right after the number (before a trailing currency sign).
std::string FormatStorePrice(int32_t nPriceInCents);
// The sale sticker frame for a price cut: 0 unless the new price is above 0 and below the old one; a cut of
// 5-95 percent gives (percent + 1) / 5.
int32_t ComputeSaleSticker(int32_t nOldPrice, int32_t nNewPrice);

// The store dialogs' shared pieces: the purchase they watch, the values remembered between a Buy and its grant,
// the single-partnership pusher and the store analytics events.
#pragma once

#include <cstdint>
#include <functional>

class CDialogBaseState;
class CWapObj;
class CStoreItem;

// The store dialog kinds.
inline constexpr int32_t kDialogStoreWorldPoints = 74;
inline constexpr int32_t kDialogStoreJumpstarts = 75;
inline constexpr int32_t kDialogStorePartnerships = 76;
inline constexpr int32_t kDialogStorePartnershipsSingle = 77;
// Buy closes a store dialog with this result, the item's catalogue number (g_StoreMgr.GetItemByNumber) as
// parameter; the grant command follows a success.
inline constexpr int32_t kCmdStoreBuy = 43336;
inline constexpr int32_t kCmdStoreGrant = 53907;
inline constexpr int32_t kStoreBuyFirstId = 38501;

// What the payment manager reports of the purchase in hand.
struct StorePurchaseStatus {
  bool bStarted = false;
  bool bActive = false;
  bool bFinished = false;
  bool bSucceeded = false;
  bool bCancelled = false;
  bool bPurchaseCancelled = false;
  const CStoreItem* pItem = nullptr;
};

// Answers the purchase status (nothing running until the payment manager sets it) and clears its result flags
// (started, cancelled, offline, active, failed, succeeded, finished) once a dialog has shown them.
extern std::function<StorePurchaseStatus()> g_pfnGetStorePurchase;
extern std::function<void()> g_pfnClearStorePurchase;
StorePurchaseStatus GetStorePurchase();
// A purchase is running: active or started and not finished.
bool IsStorePurchaseRunning();

// Remembered between a Buy and its grant (53907).
extern int32_t g_nStoreWorldPointsQuantity;
extern int32_t g_nStoreJumpstartsQuantity;
extern int32_t g_nStorePartnershipType;
// The building the single-partnership dialog sells (set by its pusher).
extern int32_t g_nStoreSingleType;

// Refused for types outside 200-207 and for 205; else remembers the type and opens kind 77.
bool PushStorePartnershipsSingleDialog(int32_t nBuildingType);
// The partnership row of a building type (0-6), -1 for none; the row's building type and name.
int32_t GetPartnershipRow(int32_t nBuildingType);
int32_t GetPartnershipRowType(int32_t nRow);
const char* GetPartnershipRowName(int32_t nRow);

// StoreDialogBuy, Purchase, PurchaseFailed, PurchaseCanceled with the item's parameters; nothing without an item.
void TrackStoreItemEvent(const char* pszEvent, const CStoreItem* pItem);

// The dialog becomes a message: its controls and pictures go, the generic pane with the two texts and an OK
// button (53113) take their place. The store dialogs and the options dialog show outcomes this way.
bool ShowDialogResultPanel(CDialogBaseState* pDialog, const char* pszHeader, const char* pszBody);

// A dialog frame of this kind carries bit 0 of its flags while a purchase runs.
inline constexpr int32_t kPurchaseFrameKind = 14003;
void MarkFramePurchaseRunning(CWapObj* pFrame, bool bRunning);

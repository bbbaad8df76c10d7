// The payment and restore dialogs' pushers and the payment manager's side of them: the purchase and restore
// steps the dialogs follow and the calls they make, set by the manager's owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CStoreItem;

inline constexpr int32_t kDialogPayment = 85;
inline constexpr int32_t kDialogRestore = 86;

// What the payment dialog asks of the payment manager. Unset calls refuse or do nothing.
struct PaymentFlow {
  // Starts a purchase of the item by the payment method (1 = the payment page in the browser).
  std::function<bool(const CStoreItem* pItem, int32_t nMethod)> start;
  std::function<void()> cancel;
  std::function<void()> restartPolling;
  // The purchase state (1 lookup, 2 the payment link, 3 the browser, 4 waiting, 5 the status).
  std::function<int32_t()> state;
  // Credits the purchase that just succeeded once by its invoice (the profile written, the delivery reported);
  // true only for the call that credited.
  std::function<bool()> grant;
};
extern PaymentFlow g_PaymentFlow;

// What the restore dialog asks of the payment manager.
struct RestoreStatus {
  bool bStarted = false;
  bool bFinished = false;
  bool bCompleted = false;
  bool bNotVerified = false;
  bool bCancelled = false;
  int32_t nState = 0;
  int32_t nItemsReported = 0;
  std::string sDelivered;
};
struct RestoreFlow {
  // Stores the address for the restore (the install record's e-mail) and starts it.
  std::function<bool(const char* pszEmail)> start;
  std::function<void()> cancel;
  std::function<void()> clearResultFlags;
  std::function<RestoreStatus()> status;
  // Writes the profile and reports the restored items as delivered.
  std::function<void()> delivered;
  // The install record's e-mail address.
  std::function<std::string()> email;
};
extern RestoreFlow g_RestoreFlow;

class CDialogBaseState;
struct KivRect;
// The last text item of the open dialog's record becomes the text, with the style preset.
void ReplaceLastText(const char* pszText, int32_t nPreset, const KivRect& rc, int32_t nLayoutFlags = 0x800);
// The turning activity sign of the payment and restore dialogs.
void AddActivitySprite(CDialogBaseState* pDialog);
void RemoveActivitySprite(CDialogBaseState* pDialog);

// The item the payment dialog sells (set by its pusher).
extern const CStoreItem* g_pPaymentItem;

// Refused for an unknown, invalid or unpriced catalogue item (its number in the catalogue, from 1).
bool PushPaymentDialog(int32_t nStoreItem);
bool PushRestoreDialog();

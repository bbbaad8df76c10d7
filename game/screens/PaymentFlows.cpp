// The dialogs' payment hooks, answered by the payment manager.
#include "game/screens/PaymentFlows.h"

#include <string>

#include "game/screens/PaymentDialogs.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "online/KivBillingMgr.h"

namespace {

// The catalogue item as the payment requests describe it.
CBillingItem BillingItemOf(const CStoreItem& item) {
  // Copies the catalogue item into the billing form field by field. bConsumable is the inverse of
  // IsNonConsumable, so an item counts as consumable unless the catalogue says otherwise.
  CBillingItem out;
  out.sName = item.m_sInternalName;
  out.sDisplayName = item.m_sDisplayName;
  out.sKindName = item.GetTypeName();
  out.sProductId = item.m_sProductId;
  out.sDeliveredText = item.m_sDeliveredName;
  out.nKind = item.m_nKind;
  out.nCents = item.m_nPriceInCents;
  out.nQuantity = item.m_nQuantity;
  out.nData = item.m_nData;
  out.bConsumable = !item.IsNonConsumable();
  out.bPriced = item.m_bPriced;
  return out;
}

}  // namespace

// Fills every hook of g_PaymentFlow and g_RestoreFlow, and the two store-purchase function
// pointers, with lambdas over the global g_BillingMgr. The hooks read and write the manager's
// fields directly, so this must run before any dialog calls them. Calling it again only puts the
// same lambdas back.
void InstallPaymentFlows() {
  // A null item refuses without touching the manager. Otherwise the method is stored on the
  // manager before StartPurchase runs, and StartPurchase gets a pointer to a local copy of the
  // item that lives only for this call.
  g_PaymentFlow.start = [](const CStoreItem* pItem, int32_t nMethod) {
    if (pItem == nullptr)
      return false;
    const CBillingItem item = BillingItemOf(*pItem);
    g_BillingMgr.m_nPaymentMethod = nMethod;
    return g_BillingMgr.StartPurchase(&item);
  };
  g_PaymentFlow.cancel = [] { g_BillingMgr.CancelPurchase(); };
  g_PaymentFlow.restartPolling = [] { g_BillingMgr.RestartStatusPolling(); };
  g_PaymentFlow.state = [] { return g_BillingMgr.m_nPurchaseState; };
  g_PaymentFlow.grant = [] { return g_BillingMgr.GrantCurrentPurchase(); };

  // A null address is stored as an empty string. The record is marked dirty so the new e-mail gets
  // saved, and StartRestore's result becomes the hook's result.
  g_RestoreFlow.start = [](const char* pszEmail) {
    g_BillingMgr.m_Record.sEmail = pszEmail != nullptr ? pszEmail : "";
    g_BillingMgr.SetDirty(true);
    return g_BillingMgr.StartRestore();
  };
  g_RestoreFlow.cancel = [] { g_BillingMgr.CancelRestore(); };
  // Leaves m_bRestoreStarted set, so a status read after this still shows the restore as started.
  g_RestoreFlow.clearResultFlags = [] {
    g_BillingMgr.m_bRestoreFinished = false;
    g_BillingMgr.m_bRestoreCompleted = false;
    g_BillingMgr.m_bRestoreNotVerified = false;
    g_BillingMgr.m_bRestoreError = false;
    g_BillingMgr.m_bCancelled = false;
  };
  // Builds a fresh snapshot by value on each call, so the dialog sees the flags and the delivered
  // list as they were at that moment.
  g_RestoreFlow.status = [] {
    RestoreStatus status;
    status.bStarted = g_BillingMgr.m_bRestoreStarted;
    status.bFinished = g_BillingMgr.m_bRestoreFinished;
    status.bCompleted = g_BillingMgr.m_bRestoreCompleted;
    status.bNotVerified = g_BillingMgr.m_bRestoreNotVerified;
    status.bCancelled = g_BillingMgr.m_bCancelled;
    status.nState = g_BillingMgr.m_nRestoreState;
    status.nItemsReported = g_BillingMgr.m_nItemsReported;
    status.sDelivered = g_BillingMgr.m_sDeliveredList;
    return status;
  };
  // The profile is saved, if dirty, before the delivery report goes out.
  g_RestoreFlow.delivered = [] {
    ScreensHost().SaveProfileIfDirty();
    g_BillingMgr.SendRestoreDelivered();
  };
  g_RestoreFlow.email = [] { return g_BillingMgr.m_Record.sEmail; };

  // m_bCancelled is shared with the restore hooks, so a cancel in either flow shows in both status
  // reads. pItem is whatever the payment dialog's pusher last set.
  g_pfnGetStorePurchase = [] {
    StorePurchaseStatus status;
    status.bStarted = g_BillingMgr.m_bPurchaseStarted;
    status.bActive = g_BillingMgr.m_bPurchaseActive;
    status.bFinished = g_BillingMgr.m_bPurchaseFinished;
    status.bSucceeded = g_BillingMgr.m_bPurchaseSucceeded;
    status.bCancelled = g_BillingMgr.m_bCancelled;
    status.bPurchaseCancelled = g_BillingMgr.m_bPurchaseCancelled;
    status.pItem = g_pPaymentItem;
    return status;
  };
  // Also clears m_bPurchaseFailed, which the status read never reports, and the shared
  // m_bCancelled flag.
  g_pfnClearStorePurchase = [] {
    g_BillingMgr.m_bPurchaseStarted = false;
    g_BillingMgr.m_bPurchaseFinished = false;
    g_BillingMgr.m_bPurchaseSucceeded = false;
    g_BillingMgr.m_bPurchaseFailed = false;
    g_BillingMgr.m_bPurchaseCancelled = false;
    g_BillingMgr.m_bCancelled = false;
  };
}

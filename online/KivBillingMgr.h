// The payment manager: the install record, the purchase of one catalogue item (server lookup, payment page in
// the browser, status polling with back-off), the restore of earlier purchases and the check for undelivered
// ones, the crediting of every bought item exactly once by its invoice, and the delivered reports owed until the
// server has them. One step a frame, main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/KivBillingRecord.h"
#include "online/KivBillingWire.h"
#include "online/KivServerPost.h"

inline constexpr size_t kBillingReplySize = 8192;
inline constexpr const char* kBillingLookupPath = "KivGetVlcrServer/KivGetVlcrServer";
inline constexpr uint32_t kBillingGiveUpMs = 10800000;  // three hours of waiting while the window is active
// How long a restore or check waits for the owed reports it sends before its own request.
inline constexpr uint32_t kBillingOwedReportsLimitMs = 30000;

// One request to the payment service and its polling.
class CBillingRequest {
public:
  // True when the post was queued; a running request is cancelled first. nowMs is the manager's clock.
  bool Send(CKivServerPost* pService, const char* pszHost, const char* pszPath, const std::string& sBody,
            uint32_t nLimitSeconds, bool bLookup, uint32_t nNowMs);
  void Update(uint32_t nNowMs);
  void Cancel(uint32_t nNowMs);
  void ReleaseTracker();
  void Term();

  bool IsAnswered() const { return m_nState == 2 && !m_bCancelled; }
  bool IsFailed() const { return m_nState == 2 && m_bCancelled; }

  int32_t m_nState = 0;  // 0 idle, 1 running, 2 done
  uint32_t m_nElapsed = 0;
  uint32_t m_nLimit = 0;
  uint32_t m_nLastTime = 0;
  uint32_t m_nLastDelta = 0;
  CKivServerPost* m_pService = nullptr;
  CKivServerPostTracker* m_pTracker = nullptr;
  char m_szReply[kBillingReplySize] = {};
  bool m_bCancelled = false;
  bool m_bNoHostReached = false;  // the last request failed without reaching any host
};

// The install record's owner.
class CBillingMgrBase {
public:
  virtual ~CBillingMgrBase() = default;
  virtual bool Init() { return true; }
  virtual void Term() {}
  virtual void Reset() { m_Record = {}; }

  // The 548-byte record at pOut; null when pOut is null or too small, else the position after it.
  uint8_t* SaveInstallRecord(uint8_t* pOut, size_t nSize) const { return m_Record.Save(pOut, nSize); }
  // Reads the record; an empty install GUID then gets a new one (dirty).
  const uint8_t* LoadInstallRecord(const uint8_t* pIn, size_t nSize);
  void NewInstallGuid();
  void SetAccountId(const char* pszText);
  bool IsInstallIdEmpty() const { return m_Record.sInstallGuid.empty(); }

  CBillingInstallRecord m_Record;
};

class CBillingMgr_KivPay : public CBillingMgrBase {
public:
  CBillingMgr_KivPay() { Reset(); }
  ~CBillingMgr_KivPay() override;
  CBillingMgr_KivPay(const CBillingMgr_KivPay&) = delete;
  CBillingMgr_KivPay& operator=(const CBillingMgr_KivPay&) = delete;

  // Ready when the catalogue has items and the server post started. pszBackend picks the network back end
  // (null: the preferred).
  bool Init() override { return Init(nullptr); }
  bool Init(const char* pszBackend);
  void Term() override;
  void Reset() override;
  bool IsInitialized() const { return m_bInitialized; }

  // The payment area of the profile: the install record, then the pending-purchases list. Save answers the
  // position after both (null when pOut is null or too small); Load reads an area without a list as empty and
  // fails (logged) on a malformed record or list, keeping what it could read.
  uint8_t* SavePaymentArea(uint8_t* pOut, size_t nSize) const;
  bool LoadPaymentArea(const uint8_t* pIn, size_t nSize);
  // The ledger area: what each pending purchase bought, the invoices credited and the restores' reports still
  // owed. Load after the payment area (it completes the pending entries); an area without a ledger reads as
  // empty.
  uint8_t* SavePaymentLedger(uint8_t* pOut, size_t nSize) const;
  bool LoadPaymentLedger(const uint8_t* pIn, size_t nSize);
  bool IsDirty() const { return m_Record.bDirty; }
  void SetDirty(bool bDirty) { m_Record.bDirty = bDirty; }

  // Purchase.
  bool StartPurchase(const CBillingItem* pItem);
  void UpdatePurchase();
  void CancelPurchase();
  void FailPurchase();
  void RestartStatusPolling();
  // Credits the item of the purchase that just succeeded, once by its invoice: the credit, its mark and the
  // balances reach the disk in one profile write, then the delivery report goes out. True only for the call
  // that credited; a later call (a second dialog path, a repeated success) credits nothing.
  bool GrantCurrentPurchase();

  // Restore and the undelivered check. After the lookup the restore's reports still owed go out first: its own
  // request follows once the server has them all, and the restore fails (nothing credited, the reports still
  // owed) when one does not arrive.
  bool StartRestore();
  bool StartUndeliveredCheck();
  void AdvanceRestoreStep();
  void CancelRestore();
  void FailRestore();
  void CompleteRestore();
  void RejectRestoreUnverified();
  void ClearResultFlags();

  // Delivery reports; true when the post was queued or is on its way. The restore's report goes out once per
  // restore or check (a later call answers true and sends nothing): the restore step sends it as soon as what it
  // credited is on the disk, whatever dialogs are open. While a credit's profile write has not succeeded no
  // report goes out (false): the server would stop listing what a run ending then would lose.
  bool SendPaymentDelivered(const std::string& sInvoice);
  bool SendRestoreDelivered();
  // Looks after the delivery reports still on their way: a report that reached the server drops its pending
  // entry or owed report. Once the game has written credits whose write had failed, the reports held back go out
  // (outside a restore, whose end sends them). Called by the per-frame steps and once a frame by the game.
  void UpdateDeliveryReports();
  // True while a delivered report of the kind and invoice is on its way.
  bool IsReportOnItsWay(BillingReportKind eKind, const std::string& sInvoice) const;

  // The account text the title shows: the account id, else the user id a restore received.
  std::string AccountText() const;

  // The values the requests carry (from the install record, the partner settings and the host).
  CBillingRequestFields RequestFields() const;

  // Result flags.
  bool m_bPurchaseInProgress = false;
  bool m_bPurchaseCancelled = false;
  bool m_bCancelled = false;
  bool m_bOffline = false;
  bool m_bPurchaseStarted = false;
  bool m_bPurchaseActive = false;
  bool m_bPurchaseFailed = false;
  bool m_bPurchaseSucceeded = false;
  bool m_bPurchaseFinished = false;
  bool m_bRestoreStarted = false;
  bool m_bRestoreActive = false;
  bool m_bRestoreFinished = false;
  bool m_bRestoreError = false;
  bool m_bRestoreCompleted = false;
  bool m_bRestoreNotVerified = false;
  int32_t m_nUndeliveredCheckMode = 0;
  bool m_bRestoreReported = false;  // this restore's or check's delivered report went out
  // A credit's profile write failed: no report goes out before the game's next successful write.
  bool m_bCreditsUnwritten = false;
  bool m_bRestoreReportDue = false;  // this restore or check delivered items: its report is owed to the server
  // The restore waits for the owed reports it sent after its lookup.
  bool m_bAwaitingOwedReports = false;
  uint32_t m_nOwedReportsSentAt = 0;

  // 0 none restored, 1 none to restore, 2 some restored, 3 all restored.
  int32_t m_nRestoreResultKind = 0;
  int32_t m_nPurchaseState = 0;
  int32_t m_nRestoreState = 0;
  int32_t m_nItemsReported = 0;
  int32_t m_nItemsDelivered = 0;
  std::string m_sDeliveredList;
  uint32_t m_nWait = 0;
  uint32_t m_nLastTime = 0;
  uint32_t m_nLastDelta = 0;
  uint32_t m_nFastBackOff = 3000;
  uint32_t m_nSlowBackOff = 30000;
  uint32_t m_nTotalWait = 0;

  int32_t m_nPaymentMethod = 0;
  std::string m_sServerUrl;
  std::string m_sServerPath;
  std::string m_sPaymentUrl;
  std::string m_sInvoice;
  std::string m_sCreditedInvoice;  // the purchase credited last
  std::string m_sRestoredUserId;
  CBillingItem m_CurrentItem;
  bool m_bHasCurrentItem = false;
  std::string m_sPartnerName;
  std::string m_sPartnerAffiliate;
  std::string m_sPartnerChannel;
  std::string m_sPartnerData;
  std::string m_sPartnerCustom;
  bool m_bSendInstallerFileName = false;
  std::string m_sInstallerFileName;

  CBillingPendingList m_Pending;
  CBillingCreditedList m_Credited;
  CBillingOwedReports m_OwedReports;
  // The delivered report of the running or last restore or check: its kind and invoice.
  CBillingOwedReport m_RestoreReport;
  CBillingRequest m_Request;

private:
  uint32_t Now() const;
  std::string NewInvoice() const;
  bool ReadLookupReply();
  bool ReplyOk();
  void AppendDeliveredText(const std::string& sText);
  // The entries of a restore or undelivered check; true when at least one was delivered.
  bool DeliverPurchasedItems(const std::string& sJsonHex);
  // Whether the invoice was credited by this install.
  bool IsInvoiceCredited(const std::string& sInvoice) const;
  // The pending purchase an entry without invoice came from: the first one of the same item and quantity in
  // the state, not yet taken by another entry of the same reply; -1 when none.
  int FindPendingFor(const CBillingPurchasedEntry& entry, BillingPendingState eState,
                     const std::vector<bool>& abTaken) const;
  // Sends the delivered reports of the credited pending purchases again.
  void ResendOwedPaymentReports();
  // Sends the restores' owed reports that are not on their way; true when any is owed.
  bool SendOwedRestoreReports();
  bool SendDeliveredReport(BillingReportKind eKind, const std::string& sInvoice);
  // The restore's own request: the details or the undelivered list.
  void SendRestoreRequest(uint32_t nNow);
  void SetOfflineFromRequest();
  void EndRestoreStep(bool& bFlag);

  CKivServerPost m_Service;
  bool m_bInitialized = false;
  std::string m_sLookupDomain;
  std::string m_sServerHosts;
  // Delivery reports on their way.
  struct CReportOnItsWay {
    BillingReportKind eKind;
    std::string sInvoice;
    CKivServerPostTracker* pTracker;
  };
  std::vector<CReportOnItsWay> m_aryReports;
};

using CBillingMgr = CBillingMgr_KivPay;

extern CBillingMgr_KivPay g_BillingMgr;

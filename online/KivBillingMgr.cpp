// The payment manager's requests, purchase and restore steps, deliveries and crediting once by invoice, and the
// delivered reports owed until the server has them.
#include "online/KivBillingMgr.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Src/core/KivLog.h"
#include "online/OnlineHost.h"
#include "online/OnlineServers.h"
#include "online/OnlineSettings.h"
#include "platform/os/Clock.h"
#include "platform/os/SystemInfo.h"
#include "platform/os/UrlOpener.h"

// The program's one payment manager. Its destructor runs Term, which does nothing unless Init
// succeeded.
CBillingMgr_KivPay g_BillingMgr;

namespace {

constexpr int32_t kLookupFlags = 0;
// Flags for posts to the billing server itself. The lookup of which server to use goes with none
// (kLookupFlags).
constexpr int32_t kServerFlags = kKivPostFixedHost | kKivPostRawBody | kKivPostPlainReply | kKivPostAnyReply;
// Every post, the request's and each delivery report's, gets these: a 180 s time-out and 3 tries,
// 10 s apart.
constexpr int32_t kPostTimeOutSeconds = 180;
constexpr int32_t kPostTries = 3;
constexpr int32_t kPostIntervalSeconds = 10;
// The first waits between payment status polls: the fast one while the game window is active, the
// slow one otherwise. UpdatePurchase grows them.
constexpr uint32_t kFastBackOffStart = 3000;
constexpr uint32_t kSlowBackOffStart = 30000;
constexpr size_t kDeliveredListMax = 1023;
constexpr size_t kPartnerValueMax = 255;

bool EqualsNoCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

std::string Cut(const std::string& s, size_t nMax) {
  return s.size() <= nMax ? s : s.substr(0, nMax);
}

// The file name of a path without its folder and extension.
std::string BareFileName(const std::string& sPath) {
  // Either separator counts, and the dot is sought only after the folder is gone.
  // "C:\dl\Setup.v2.exe" gives "Setup.v2"; "my.dir/setup" gives "setup".
  const size_t nSlash = sPath.find_last_of("/\\");
  std::string sName = nSlash == std::string::npos ? sPath : sPath.substr(nSlash + 1);
  const size_t nDot = sName.rfind('.');
  if (nDot != std::string::npos)
    sName.resize(nDot);
  return sName;
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------
// The request record

bool CBillingRequest::Send(CKivServerPost* pService, const char* pszHost, const char* pszPath, const std::string& sBody,
                           uint32_t nLimitSeconds, bool bLookup, uint32_t nNowMs) {
  // Starts a post of sBody to the host. A request still running on this record is cancelled and
  // its tracker dropped first, so a record carries one request at a time. The limit is kept in ms
  // (15 s gives 15000) and Update measures it.
  if (pszHost == nullptr || pService == nullptr)
    return false;
  m_pService = pService;
  if (m_nState == 1)
    Cancel(nNowMs);
  ReleaseTracker();
  m_szReply[0] = '\0';
  m_bCancelled = false;
  m_bNoHostReached = false;
  if (!CKivServerPost::PostString(pService, pszHost, pszPath, bLookup ? kLookupFlags : kServerFlags, m_szReply,
                                  kBillingReplySize, &m_pTracker, kPostTimeOutSeconds, kPostTries, kPostIntervalSeconds,
                                  sBody.c_str())) {
    // A post that could not even start ends as cancelled with no host reached. The state is set to
    // 1 first because Cancel does nothing to a record in state 2, as an earlier finished request
    // would leave it.
    m_pTracker = nullptr;
    m_nState = 1;
    Cancel(nNowMs);
    m_bNoHostReached = true;
    return false;
  }
  m_nState = 1;
  m_nLimit = nLimitSeconds * 1000;
  m_nElapsed = 0;
  m_nLastDelta = 0;
  m_nLastTime = nNowMs;
  return true;
}

void CBillingRequest::Update(uint32_t nNowMs) {
  // A clock that went backwards counts as no time. The elapsed time grows even while no request
  // runs; Send and Cancel reset it.
  const uint32_t nDelta = nNowMs >= m_nLastTime ? nNowMs - m_nLastTime : 0;
  m_nLastDelta = nDelta;
  m_nLastTime = nNowMs;
  m_nElapsed += nDelta;
  if (m_nState != 1)
    return;
  // The tracker is polled only within the limit. Past the limit, or without a tracker, the request
  // falls through to Cancel.
  if (m_nElapsed <= m_nLimit && m_pTracker != nullptr) {
    const int32_t nTracker = CKivServerPost::GetTrackerState(m_pService, m_pTracker);
    // Success needs a non-empty reply as well. The record then ends in state 2 without the
    // cancelled mark that Cancel leaves.
    if (nTracker == kKivTrackerSucceeded && m_szReply[0] != '\0') {
      ReleaseTracker();
      m_nState = 2;
      m_nLimit = 0;
      m_nElapsed = 0;
      m_nLastDelta = 0;
      m_nLastTime = nNowMs;
      return;
    }
    // A tracker still working returns here to be polled next time. A stopped one records whether
    // no host could be reached and is cancelled below.
    if (nTracker < kKivTrackerStopped && nTracker != kKivTrackerSucceeded)
      return;
    m_bNoHostReached = nTracker == kKivTrackerFailed || nTracker == kKivTrackerFailedAtOnce;
  }
  Cancel(nNowMs);
}

// A record already in state 2 is left as it is, so a finished answer is never turned into a
// cancel. Otherwise the reply is cleared and m_bCancelled is set.
void CBillingRequest::Cancel(uint32_t nNowMs) {
  if (m_nState == 2)
    return;
  if (m_pService != nullptr)
    CKivServerPost::CancelAll(m_pService);
  ReleaseTracker();
  m_szReply[0] = '\0';
  m_nState = 2;
  m_nElapsed = 0;
  m_nLimit = 0;
  m_nLastDelta = 0;
  m_nLastTime = nNowMs;
  m_bCancelled = true;
}

void CBillingRequest::ReleaseTracker() {
  if (m_pTracker != nullptr && m_pService != nullptr)
    CKivServerPost::ReleaseTracker(m_pService, m_pTracker);
  m_pTracker = nullptr;
}

// Back to state 0 with every time and mark cleared, after the service's posts are cancelled and
// the service itself is terminated.
void CBillingRequest::Term() {
  if (m_pService != nullptr) {
    CKivServerPost::CancelAll(m_pService);
    ReleaseTracker();
    m_pService->Term();
  }
  m_nState = 0;
  m_nElapsed = m_nLimit = m_nLastTime = m_nLastDelta = 0;
  m_pTracker = nullptr;
  m_szReply[0] = '\0';
  m_bCancelled = false;
  m_bNoHostReached = false;
}

// ------------------------------------------------------------------------------------------------------------
// The install record

const uint8_t* CBillingMgrBase::LoadInstallRecord(const uint8_t* pIn, size_t nSize) {
  // A record that loads without an install id gets a new one, marked dirty so that it is saved. A
  // malformed record answers null and gets none.
  const uint8_t* pAfter = m_Record.Load(pIn, nSize);
  if (pAfter != nullptr && m_Record.sInstallGuid.empty())
    NewInstallGuid();
  return pAfter;
}

// Writes the GUID's fields as hex with no separators or padding, so the text's length varies. When
// no GUID can be created the id becomes the empty string, still marked dirty.
void CBillingMgrBase::NewInstallGuid() {
  plat::Guid g;
  char sz[64] = {};
  if (plat::CreateGuid(g))
    std::snprintf(sz, sizeof(sz), "%X%X%X%X%X%X%X%X%X%X%X", g.nData1, unsigned(g.nData2), unsigned(g.nData3),
                  unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]), unsigned(g.aData4[3]),
                  unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]), unsigned(g.aData4[7]));
  m_Record.sInstallGuid = sz;
  m_Record.bDirty = true;
}

void CBillingMgrBase::SetAccountId(const char* pszText) {
  if (pszText == nullptr)
    return;
  // At most 63 characters are kept; null leaves the id as it was.
  m_Record.sAccountId = Cut(pszText, 63);
  m_Record.bDirty = true;
}

// ------------------------------------------------------------------------------------------------------------
// The manager

CBillingMgr_KivPay::~CBillingMgr_KivPay() {
  Term();
}

// The host's clock when it has one, else the platform tick count. Every time in this manager comes
// from here.
uint32_t CBillingMgr_KivPay::Now() const {
  const COnlineHost& host = GetOnlineHost();
  if (host.pfnNowMs)
    return host.pfnNowMs();
  return plat::GetTickMs();
}

// A fresh GUID text from a scratch record, leaving this manager's own install id untouched. It is
// empty when no GUID could be made.
std::string CBillingMgr_KivPay::NewInvoice() const {
  CBillingMgrBase guid;
  guid.NewInstallGuid();
  return guid.m_Record.sInstallGuid;
}

// The store manager must list items first. Each partner value from the server's Billing resources
// is kept only when it has at most 255 characters; otherwise the default or earlier value stays.
// The installer name is sent only when the resource is 1 or true in any case and the bare name is
// not empty. The service is initialised once, and a failure leaves the manager uninitialised.
bool CBillingMgr_KivPay::Init(const char* pszBackend) {
  const COnlineHost& host = GetOnlineHost();
  if (!host.pfnStoreItemCount || host.pfnStoreItemCount() == 0) {
    g_Log.Printf("CBillingMgr_KivPay::Init() - Store manager needs to be initialized before the Billing manager!\n");
    return false;
  }
  m_sRestoredUserId.clear();
  m_sPartnerName = "Morvane";
  std::string sValue;
  const struct {
    const char* pszKey;
    std::string* pTarget;
  } partners[] = {{"PartnerName", &m_sPartnerName},
                  {"PartnerAffiliate", &m_sPartnerAffiliate},
                  {"PartnerChannel", &m_sPartnerChannel},
                  {"PartnerData", &m_sPartnerData},
                  {"PartnerCustom", &m_sPartnerCustom}};
  for (const auto& p : partners)
    if (GetServerResourceValue("Billing", p.pszKey, sValue) && sValue.size() <= kPartnerValueMax)
      *p.pTarget = sValue;
  m_bSendInstallerFileName = GetServerResourceValue("Billing", "SendInstallerFileName", sValue) &&
                             (sValue == "1" || EqualsNoCase(sValue, "true"));
  m_sInstallerFileName.clear();
  if (m_bSendInstallerFileName) {
    const std::string sPath = host.pfnInstallerPath ? Cut(host.pfnInstallerPath(), 511) : std::string();
    m_sInstallerFileName = Cut(BareFileName(sPath), kPartnerValueMax);
    if (m_sInstallerFileName.empty())
      m_bSendInstallerFileName = false;
  }
  const COnlineBillingSettings settings = COnlineBillingSettings::Load(host.sIniFile);
  m_sLookupDomain = settings.sLookupDomain;
  m_sServerHosts = settings.sServerHosts;
  m_Service.SetLog(&g_Log);
  if (!m_Service.IsInitialized() && !m_Service.Init(pszBackend))
    return false;
  m_Request.m_pService = &m_Service;
  m_bInitialized = true;
  return true;
}

// Does nothing before a successful Init. Report trackers are released before the request and
// service terminate. Reset then clears every field, partner values included, which the next Init
// reads again.
void CBillingMgr_KivPay::Term() {
  if (!m_bInitialized)
    return;
  // The request must reach this service for its Term to cancel posts and terminate it.
  m_Request.m_pService = &m_Service;
  for (auto& report : m_aryReports)
    CKivServerPost::ReleaseTracker(&m_Service, report.pTracker);
  m_aryReports.clear();
  m_Request.Term();
  // The service's worker is one of the program's threads: it goes with the run, so the next Init starts anew.
  m_Service.Term();
  m_bInitialized = false;
  Reset();
}

void CBillingMgr_KivPay::Reset() {
  CBillingMgrBase::Reset();
  m_Pending.Clear();
  m_Credited.Clear();
  m_OwedReports.Clear();
  m_RestoreReport = {};
  ClearResultFlags();
  m_bPurchaseInProgress = m_bPurchaseCancelled = m_bPurchaseStarted = m_bPurchaseActive = false;
  m_bPurchaseFailed = m_bPurchaseSucceeded = m_bPurchaseFinished = false;
  m_nRestoreResultKind = m_nPurchaseState = m_nRestoreState = m_nItemsReported = m_nItemsDelivered = 0;
  m_sDeliveredList.clear();
  m_bRestoreReported = m_bCreditsUnwritten = m_bRestoreReportDue = m_bAwaitingOwedReports = false;
  m_nOwedReportsSentAt = 0;
  m_nWait = m_nLastTime = m_nLastDelta = m_nTotalWait = 0;
  m_nFastBackOff = kFastBackOffStart;
  m_nSlowBackOff = kSlowBackOffStart;
  m_nPaymentMethod = 0;
  m_sServerUrl.clear();
  m_sServerPath.clear();
  m_sPaymentUrl.clear();
  m_sInvoice.clear();
  m_sCreditedInvoice.clear();
  m_sRestoredUserId.clear();
  m_CurrentItem = {};
  m_bHasCurrentItem = false;
  m_sPartnerName.clear();
  m_sPartnerAffiliate.clear();
  m_sPartnerChannel.clear();
  m_sPartnerData.clear();
  m_sPartnerCustom.clear();
  m_bSendInstallerFileName = false;
  m_sInstallerFileName.clear();
}

uint8_t* CBillingMgr_KivPay::SavePaymentArea(uint8_t* pOut, size_t nSize) const {
  uint8_t* pAfter = SaveInstallRecord(pOut, nSize);
  if (pAfter == nullptr)
    return nullptr;
  // The pending list is written after the install record, into nSize less kInstallRecordSize
  // bytes. A failed install record write ends it with null.
  return m_Pending.Save(pAfter, nSize - kInstallRecordSize);
}

// Install record, then pending purchases. A malformed install record clears the pending list; a
// malformed pending list is left as its Load left it. Either case logs and answers false.
bool CBillingMgr_KivPay::LoadPaymentArea(const uint8_t* pIn, size_t nSize) {
  const uint8_t* pAfter = LoadInstallRecord(pIn, nSize);
  if (pAfter == nullptr) {
    g_Log.Printf("CBillingMgr_KivPay::LoadPaymentArea : the install record is malformed\n");
    m_Pending.Clear();
    return false;
  }
  if (!m_Pending.Load(pAfter, nSize - kInstallRecordSize)) {
    g_Log.Printf("CBillingMgr_KivPay::LoadPaymentArea : the pending purchases are malformed\n");
    return false;
  }
  return true;
}

uint8_t* CBillingMgr_KivPay::SavePaymentLedger(uint8_t* pOut, size_t nSize) const {
  return SaveBillingLedger(m_Pending, m_Credited, m_OwedReports, pOut, nSize);
}

bool CBillingMgr_KivPay::LoadPaymentLedger(const uint8_t* pIn, size_t nSize) {
  if (!LoadBillingLedger(m_Pending, m_Credited, m_OwedReports, pIn, nSize)) {
    g_Log.Printf("CBillingMgr_KivPay::LoadPaymentLedger : the ledger is malformed\n");
    return false;
  }
  return true;
}

// An empty invoice is never credited. Any other one counts when it is in the credited set or a
// pending entry is marked credited.
bool CBillingMgr_KivPay::IsInvoiceCredited(const std::string& sInvoice) const {
  return !sInvoice.empty() && (m_Credited.Contains(sInvoice) || m_Pending.IsCredited(sInvoice));
}

// Finds the first entry not yet taken with the given state, a non-empty item id equal to the
// entry's ignoring case, and the same quantity; -1 when there is none. abTaken must hold one flag
// per pending entry.
int CBillingMgr_KivPay::FindPendingFor(const CBillingPurchasedEntry& entry, BillingPendingState eState,
                                       const std::vector<bool>& abTaken) const {
  for (size_t i = 0; i < m_Pending.Count(); ++i) {
    const CBillingPendingEntry& pending = m_Pending.At(i);
    if (!abTaken[i] && pending.eState == eState && !pending.sItemId.empty() &&
        strcasecmp(pending.sItemId.c_str(), entry.sItemId.c_str()) == 0 && pending.nQuantity == entry.nQuantity)
      return static_cast<int>(i);
  }
  return -1;
}

// A copy of what every request body carries, taken fresh for each body so that a changed account
// id or e-mail goes out at once.
CBillingRequestFields CBillingMgr_KivPay::RequestFields() const {
  const COnlineHost& host = GetOnlineHost();
  CBillingRequestFields f;
  f.sInstallGuid = m_Record.sInstallGuid;
  f.sPartnerName = m_sPartnerName;
  f.sPartnerAffiliate = m_sPartnerAffiliate;
  f.sPartnerChannel = m_sPartnerChannel;
  f.sPartnerData = m_sPartnerData;
  f.sPartnerCustom = m_sPartnerCustom;
  f.sEmail = m_Record.sEmail;
  f.sAccountId = m_Record.sAccountId;
  f.sInstallerFileName = m_sInstallerFileName;
  f.bSendInstallerFileName = m_bSendInstallerFileName;
  f.bSandbox = host.bPaymentsSandbox;
  f.bTestServer = host.bPaymentsTestServer;
  f.bIgnoreUpdates = host.bIgnoreUpdates;
  return f;
}

std::string CBillingMgr_KivPay::AccountText() const {
  return !m_Record.sAccountId.empty() ? m_Record.sAccountId : m_sRestoredUserId;
}

// The reply's retval must read ok in any case; at most 32 characters of it are read.
bool CBillingMgr_KivPay::ReplyOk() {
  std::string sRetval;
  return GetReplyValue("retval", sRetval, m_Request.m_szReply, kBillingReplySize, 32) && EqualsNoCase(sRetval, "ok");
}

bool CBillingMgr_KivPay::ReadLookupReply() {
  std::string sUrl;
  std::string sPath;
  if (!ReplyOk() || !GetReplyValue("serverurl", sUrl, m_Request.m_szReply, kBillingReplySize, 256) ||
      !GetReplyValue("serverpath", sPath, m_Request.m_szReply, kBillingReplySize, 256))
    return false;
  // The reply names a host for every later request: only a bare host of the allowed list serves.
  if (!IsHostWithin(sUrl, m_sServerHosts)) {
    g_Log.Printf("CBillingMgr_KivPay : the lookup reply names a server that is not allowed\n");
    return false;
  }
  // Stored only after the check, so a rejected reply leaves the earlier server in place.
  m_sServerUrl = sUrl;
  m_sServerPath = sPath;
  return true;
}

// Only sets the offline mark; StartPurchase and ClearResultFlags clear it.
void CBillingMgr_KivPay::SetOfflineFromRequest() {
  if (m_Request.m_bNoHostReached)
    m_bOffline = true;
}

// ------------------------------------------------------------------------------------------------------------
// Purchase

bool CBillingMgr_KivPay::StartPurchase(const CBillingItem* pItem) {
  // Needs Init, a payment method and a priced item. Each attempt has a new invoice, and its first
  // request is the 15 s lookup of the server. When that cannot be sent, the answer is false with
  // the new invoice and cleared result marks, but no state, item or pending entry set.
  if (!m_bInitialized || pItem == nullptr || m_nPaymentMethod == 0 || !pItem->bPriced)
    return false;
  m_sInvoice = NewInvoice();
  m_bPurchaseFailed = m_bPurchaseSucceeded = m_bPurchaseFinished = m_bPurchaseCancelled = m_bCancelled = false;
  m_bOffline = false;
  const std::string sBody = BuildServerLookupBody(RequestFields(), m_nPaymentMethod);
  m_nFastBackOff = kFastBackOffStart;
  m_nSlowBackOff = kSlowBackOffStart;
  m_nTotalWait = 0;
  m_nWait = 0;
  const uint32_t nNow = Now();
  if (!m_Request.Send(&m_Service, m_sLookupDomain.c_str(), kBillingLookupPath, sBody, 15, true, nNow))
    return false;
  m_nLastTime = nNow;
  m_nPurchaseState = 1;
  m_bPurchaseStarted = m_bPurchaseActive = m_bPurchaseInProgress = true;
  m_bPurchaseCancelled = false;
  m_CurrentItem = *pItem;
  m_bHasCurrentItem = true;
  // The started entry is marked dirty to be saved. When the purchase's result never arrives, a
  // later restore can match an entry of the same item and quantity to this invoice.
  m_Pending.AddStarted(m_sInvoice, Cut(pItem->sName, kBillingItemIdMax), pItem->nQuantity);
  m_Record.bDirty = true;
  return true;
}

// Ends the purchase in state 6 as cancelled; the running request is cancelled unless it already
// ended.
void CBillingMgr_KivPay::CancelPurchase() {
  if (m_Request.m_nState != 2)
    m_Request.Cancel(Now());
  m_bPurchaseInProgress = false;
  m_bPurchaseCancelled = true;
  m_bPurchaseActive = m_bPurchaseFailed = m_bPurchaseSucceeded = false;
  m_bPurchaseFinished = true;
  m_bCancelled = true;
  m_nPurchaseState = 6;
}

// Ends the purchase in state 6 as failed, offline when the request reached no host.
void CBillingMgr_KivPay::FailPurchase() {
  if (m_Request.m_nState != 2)
    m_Request.Cancel(Now());
  SetOfflineFromRequest();
  m_bPurchaseInProgress = false;
  m_bPurchaseFinished = true;
  m_bPurchaseActive = false;
  m_bPurchaseFailed = true;
  m_nPurchaseState = 6;
}

// Only a running purchase is affected: polling restarts with the first waits. Past 300 s of total
// waiting, 20 s is taken off (310000 becomes 290000), which pushes back giving up.
void CBillingMgr_KivPay::RestartStatusPolling() {
  if (!m_bPurchaseActive)
    return;
  m_nWait = 0;
  m_nFastBackOff = kFastBackOffStart;
  m_nSlowBackOff = kSlowBackOffStart;
  if (m_nTotalWait > 300000)
    m_nTotalWait -= 20000;
}

// Delivery reports advance first, even when no purchase runs; then the purchase makes at most one
// step.
void CBillingMgr_KivPay::UpdatePurchase() {
  UpdateDeliveryReports();
  if (m_nPurchaseState == 0 || m_nPurchaseState == 6)
    return;
  const uint32_t nNow = Now();
  m_Request.Update(nNow);
  // A call counts at most 1000 ms, so a 5 s hitch adds only 1 s to the wait and to the total
  // towards giving up. A call with no time passed does nothing more.
  uint32_t nDelta = nNow >= m_nLastTime ? nNow - m_nLastTime : 0;
  if (nDelta == 0)
    return;
  if (nDelta > 1000)
    nDelta = 1000;
  m_nTotalWait += nDelta;
  m_nLastTime = nNow;
  m_nLastDelta = nDelta;
  const COnlineHost& host = GetOnlineHost();
  const bool bActive = !host.pfnIsWindowActive || host.pfnIsWindowActive();

  // The steps: 1 lookup, 2 payment address, 3 opening it after a 1.5 s wait, 4 status reply, 5
  // waiting to ask the status again, 6 ended. States 1, 2 and 4 first need the request's answer,
  // and a failed request fails the purchase.
  auto step = [&]() {
    if (m_nWait > 0) {
      if (nDelta < m_nWait) {
        m_nWait -= nDelta;
        return;
      }
      m_nWait = 0;
    }
    if (m_nPurchaseState == 1 || m_nPurchaseState == 2 || m_nPurchaseState == 4) {
      if (m_Request.IsFailed()) {
        FailPurchase();
        return;
      }
      if (!m_Request.IsAnswered())
        return;
    }
    switch (m_nPurchaseState) {
      case 1: {
        if (!ReadLookupReply()) {
          FailPurchase();
          return;
        }
        // Delivery reports an earlier run could not send go out now that the server is known.
        ResendOwedPaymentReports();
        SendOwedRestoreReports();
        const std::string sBody = BuildPaymentUrlBody(RequestFields(), m_CurrentItem, m_sInvoice, m_nPaymentMethod);
        if (!m_Request.Send(&m_Service, m_sServerUrl.c_str(), m_sServerPath.c_str(), sBody, 30, false, nNow)) {
          FailPurchase();
          return;
        }
        m_nPurchaseState = 2;
        return;
      }
      case 2: {
        std::string sUrl;
        if (!ReplyOk() || !GetPaymentUrl(m_Request.m_szReply, sUrl)) {
          FailPurchase();
          return;
        }
        m_sPaymentUrl = sUrl;
        m_nPurchaseState = 3;
        m_nWait = 1500;
        return;
      }
      case 3: {
        // The host's opener when set, else the platform's. The total wait starts anew once the
        // page is open.
        const bool bOpened = host.pfnOpenUrl ? host.pfnOpenUrl(m_sPaymentUrl) : plat::OpenUrl(m_sPaymentUrl);
        if (!bOpened) {
          FailPurchase();
          return;
        }
        m_nTotalWait = 0;
        // After opening, the first status request goes out at once, through the step that state 5
        // also uses.
        [[fallthrough]];
      }
      case 5: {
        m_nPurchaseState = 4;
        const std::string sBody = BuildInvoiceBody(RequestFields(), "payment", "status", m_sInvoice, kBillingBodySize);
        if (!m_Request.Send(&m_Service, m_sServerUrl.c_str(), m_sServerPath.c_str(), sBody, 30, false, nNow))
          FailPurchase();
        return;
      }
      case 4: {
        std::string sStatus;
        if (!ReplyOk() || !GetReplyValue("status", sStatus, m_Request.m_szReply, kBillingReplySize, 128)) {
          FailPurchase();
          return;
        }
        // Still in progress: the next ask waits the fast or slow step, and each step grows. The
        // fast one goes 3000, 5000 … 59000, then stays at 61000; the slow one goes 30000, 50000 …
        // 590000, then stays at 610000.
        if (EqualsNoCase(sStatus, "inprogress")) {
          if (bActive) {
            m_nWait = m_nFastBackOff;
            if (m_nFastBackOff < 60000)
              m_nFastBackOff += 2000;
          } else {
            m_nWait = m_nSlowBackOff;
            if (m_nSlowBackOff < 600000)
              m_nSlowBackOff += 20000;
          }
          m_nPurchaseState = 5;
        } else if (EqualsNoCase(sStatus, "success")) {
          ++m_Record.nPurchaseCount;
          // The count lives in the install record: it must reach the profile.
          m_Record.bDirty = true;
          // Success credits nothing here; GrantCurrentPurchase does that.
          m_bPurchaseActive = m_bPurchaseInProgress = false;
          m_bPurchaseSucceeded = m_bPurchaseFinished = true;
          m_nPurchaseState = 6;
        } else if (EqualsNoCase(sStatus, "cancel") || EqualsNoCase(sStatus, "notfound")) {
          // The server's cancel or notfound ends the purchase as cancelled; any other status fails
          // it.
          CancelPurchase();
        } else {
          FailPurchase();
        }
        return;
      }
      default:
        return;
    }
  };
  step();
  // Giving up is checked only while the window is active or no hook reports it. Time still accrues
  // behind an inactive window, but it fails the purchase only once the window is active again.
  if (m_nPurchaseState != 6 && bActive && m_nTotalWait > kBillingGiveUpMs)
    FailPurchase();
}

// Credits the succeeded purchase's item once. Answers false when nothing was credited, and true
// even when the profile write fails, since the item is already given.
bool CBillingMgr_KivPay::GrantCurrentPurchase() {
  const COnlineHost& host = GetOnlineHost();
  if (!m_bPurchaseSucceeded || !m_bHasCurrentItem || m_sInvoice.empty() || !host.pfnCreditStoreItem)
    return false;
  // The pending entry goes once the report arrived; the invoice credited last still answers for it.
  if (IsInvoiceCredited(m_sInvoice) || m_sInvoice == m_sCreditedInvoice)
    return false;
  std::string sText;
  if (!host.pfnCreditStoreItem(m_CurrentItem.sName, m_CurrentItem.sProductId, m_CurrentItem.nQuantity, sText))
    return false;
  // The invoice goes into both the pending entry and the credited set. m_sCreditedInvoice holds it
  // further, after the delivered report drops the pending entry.
  m_Pending.MarkCredited(m_sInvoice);
  m_Credited.Add(m_sInvoice);
  m_sCreditedInvoice = m_sInvoice;
  m_Record.bDirty = true;
  // The credit and its mark reach the disk together before the server hears of the delivery.
  if (!host.pfnWriteProfile || !host.pfnWriteProfile()) {
    g_Log.Printf("CBillingMgr_KivPay::GrantCurrentPurchase : the profile could not be written\n");
    // The report waits: SendDeliveredReport refuses while credits are unwritten and the record
    // dirty. UpdateDeliveryReports sends it once a profile write leaves the record clean.
    m_bCreditsUnwritten = true;
  } else {
    SendPaymentDelivered(m_sInvoice);
  }
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// Delivery reports

bool CBillingMgr_KivPay::SendDeliveredReport(BillingReportKind eKind, const std::string& sInvoice) {
  // Needs the server from a lookup reply. A report of the same kind and invoice already on its way
  // counts as sent, and none goes while credits wait for the disk. The post has no reply buffer;
  // its tracker, kept in m_aryReports, tells of success.
  if (!m_bInitialized || m_sServerUrl.empty() || sInvoice.empty())
    return false;
  if (IsReportOnItsWay(eKind, sInvoice))
    return true;
  if (m_bCreditsUnwritten && IsDirty())
    return false;
  const char* pszCategory = eKind == BillingReportKind::Payment ? "payment"
                            : eKind == BillingReportKind::Check ? "check"
                                                                : "restore";
  const std::string sBody =
      BuildInvoiceBody(RequestFields(), pszCategory, "delivered", sInvoice, kBillingReportBodySize);
  CKivServerPostTracker* pTracker = nullptr;
  if (!CKivServerPost::PostString(&m_Service, m_sServerUrl.c_str(), m_sServerPath.c_str(), kServerFlags, nullptr, 0,
                                  &pTracker, kPostTimeOutSeconds, kPostTries, kPostIntervalSeconds, sBody.c_str()))
    return false;
  m_aryReports.push_back({eKind, sInvoice, pTracker});
  return true;
}

bool CBillingMgr_KivPay::IsReportOnItsWay(BillingReportKind eKind, const std::string& sInvoice) const {
  for (const CReportOnItsWay& report : m_aryReports)
    if (report.eKind == eKind && report.sInvoice == sInvoice)
      return true;
  return false;
}

bool CBillingMgr_KivPay::SendPaymentDelivered(const std::string& sInvoice) {
  return SendDeliveredReport(BillingReportKind::Payment, sInvoice);
}

bool CBillingMgr_KivPay::SendRestoreDelivered() {
  if (m_bRestoreReported)
    return true;
  m_bRestoreReported = SendDeliveredReport(m_RestoreReport.eKind, m_RestoreReport.sInvoice);
  return m_bRestoreReported;
}

// Drops every finished report; a tracker in a state below succeeded but not 0 is still working.
// Success removes what made the report owed: the pending entry for a payment, the owed entry for a
// check or restore.
void CBillingMgr_KivPay::UpdateDeliveryReports() {
  for (size_t i = 0; i < m_aryReports.size();) {
    const CReportOnItsWay& report = m_aryReports[i];
    const int32_t nState = CKivServerPost::GetTrackerState(&m_Service, report.pTracker);
    if (nState < kKivTrackerSucceeded && nState != 0) {
      ++i;
      continue;
    }
    if (nState == kKivTrackerSucceeded) {
      if (report.eKind == BillingReportKind::Payment) {
        m_Pending.Drop(report.sInvoice);
        m_Record.bDirty = true;
      } else if (m_OwedReports.Drop(report.eKind, report.sInvoice)) {
        m_Record.bDirty = true;
      }
    }
    // A failed report keeps its entry: the next start sends it again.
    CKivServerPost::ReleaseTracker(&m_Service, report.pTracker);
    // Erasing leaves i at the next report.
    m_aryReports.erase(m_aryReports.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The credits are on the disk at last. A running restore sends the purchases' reports as it ends, once its
  // reply was read.
  if (m_bCreditsUnwritten && !IsDirty() && (m_nRestoreState == 0 || m_nRestoreState == 3)) {
    // Waits while a restore runs between its lookup and its end, because EndRestoreStep sends the
    // owed payment reports then.
    m_bCreditsUnwritten = false;
    ResendOwedPaymentReports();
    SendOwedRestoreReports();
    if (m_bRestoreReportDue)
      SendRestoreDelivered();
  }
}

// Every pending entry credited but not yet reported. Reports already on their way are skipped by
// SendDeliveredReport.
void CBillingMgr_KivPay::ResendOwedPaymentReports() {
  for (size_t i = 0; i < m_Pending.Count(); ++i)
    if (m_Pending.At(i).eState == BillingPendingState::Credited)
      SendPaymentDelivered(m_Pending.At(i).sInvoice);
}

// Answers whether any report is owed, whether or not it could be sent; AdvanceRestoreStep then
// waits on them.
bool CBillingMgr_KivPay::SendOwedRestoreReports() {
  for (size_t i = 0; i < m_OwedReports.Count(); ++i)
    SendDeliveredReport(m_OwedReports.At(i).eKind, m_OwedReports.At(i).sInvoice);
  return m_OwedReports.Count() > 0;
}

// ------------------------------------------------------------------------------------------------------------
// Restore and the undelivered check

bool CBillingMgr_KivPay::StartRestore() {
  // Clears the results and counts, makes the invoice that names this restore's own report, and
  // starts a 20 s lookup. On failure the started marks are cleared again. Unlike a purchase, no
  // payment method is needed.
  if (!m_bInitialized)
    return false;
  ClearResultFlags();
  m_bPurchaseCancelled = false;
  m_nRestoreResultKind = 0;
  m_nItemsReported = m_nItemsDelivered = 0;
  m_sDeliveredList.clear();
  m_bRestoreReported = false;
  m_bRestoreStarted = m_bRestoreActive = true;
  m_nUndeliveredCheckMode = 0;
  m_sInvoice = NewInvoice();
  m_RestoreReport = {BillingReportKind::Restore, m_sInvoice};
  m_bRestoreReportDue = m_bAwaitingOwedReports = false;
  m_nWait = 0;
  const std::string sBody = BuildServerLookupBody(RequestFields(), m_nPaymentMethod);
  if (!m_Request.Send(&m_Service, m_sLookupDomain.c_str(), kBillingLookupPath, sBody, 20, true, Now())) {
    m_bRestoreStarted = m_bRestoreActive = false;
    return false;
  }
  m_nRestoreState = 1;
  return true;
}

bool CBillingMgr_KivPay::StartUndeliveredCheck() {
  if (!m_bInitialized || !StartRestore())
    return false;
  // Set after StartRestore, while the lookup already runs; the mode is read only when the next
  // request is built.
  m_nUndeliveredCheckMode = 1;
  m_RestoreReport.eKind = BillingReportKind::Check;
  return true;
}

void CBillingMgr_KivPay::ClearResultFlags() {
  m_bCancelled = m_bOffline = false;
  m_bRestoreFinished = m_bRestoreError = m_bRestoreCompleted = m_bRestoreNotVerified = false;
  m_bRestoreStarted = m_bRestoreActive = false;
  m_nUndeliveredCheckMode = 0;
}

namespace {
// State 3 ends the restore, and bFlag is the result mark to set.
void EndRestore(CBillingMgr_KivPay& mgr, bool& bFlag, uint32_t nNow) {
  if (mgr.m_Request.m_nState != 2)
    mgr.m_Request.Cancel(nNow);
  mgr.m_bAwaitingOwedReports = false;
  mgr.m_bRestoreActive = false;
  mgr.m_bRestoreFinished = true;
  mgr.m_nRestoreState = 3;
  bFlag = true;
}
}  // namespace

void CBillingMgr_KivPay::EndRestoreStep(bool& bFlag) {
  EndRestore(*this, bFlag, Now());
  // Reports still owed go out only once the reply was read: a report that arrived first would drop the
  // entry that keeps an item of this reply from being credited twice.
  if (!m_sServerUrl.empty())
    ResendOwedPaymentReports();
}

void CBillingMgr_KivPay::CancelRestore() {
  EndRestoreStep(m_bCancelled);
}

void CBillingMgr_KivPay::FailRestore() {
  EndRestoreStep(m_bRestoreError);
  SetOfflineFromRequest();
}

void CBillingMgr_KivPay::CompleteRestore() {
  EndRestoreStep(m_bRestoreCompleted);
  // What the options dialog tells the player: nothing to restore, some or all of it restored.
  if (m_nItemsReported < 1)
    m_nRestoreResultKind = 1;
  else
    m_nRestoreResultKind = m_nItemsDelivered >= m_nItemsReported ? 3 : 2;
}

void CBillingMgr_KivPay::RejectRestoreUnverified() {
  EndRestoreStep(m_bRestoreNotVerified);
}

// Texts are joined with ", " and the whole is cut to 1023 bytes, which can cut the last text
// short.
void CBillingMgr_KivPay::AppendDeliveredText(const std::string& sText) {
  if (!m_sDeliveredList.empty())
    m_sDeliveredList += ", ";
  m_sDeliveredList += sText;
  if (m_sDeliveredList.size() > kDeliveredListMax)
    m_sDeliveredList.resize(kDeliveredListMax);
}

// Credits what the server lists, from hex text turned into bytes and read as JSON entries. Answers
// whether any entry counted as delivered, now or before; false makes the restore fail.
bool CBillingMgr_KivPay::DeliverPurchasedItems(const std::string& sJsonHex) {
  const COnlineHost& host = GetOnlineHost();
  const std::vector<CBillingPurchasedEntry> entries =
      ParsePurchasedItemsJson(HexTextToBytes(sJsonHex, kBillingJsonSize));
  bool bAny = false;
  bool bCredited = false;
  // An entry credited without an invoice of its own: only this restore's report keeps it from being listed again.
  bool bCreditedWithoutInvoice = false;
  std::vector<std::string> aryReports;
  // The pending purchases that entries of this reply were matched to.
  std::vector<bool> abTaken(m_Pending.Count(), false);
  for (const CBillingPurchasedEntry& entry : entries) {
    std::string sInvoice = entry.sInvoice;
    if (sInvoice.empty()) {
      // An entry without invoice is a pending purchase of the same item and quantity when there is one: first
      // one credited before (its report was lost), else one started and never credited.
      int i = FindPendingFor(entry, BillingPendingState::Credited, abTaken);
      if (i < 0)
        i = FindPendingFor(entry, BillingPendingState::Started, abTaken);
      if (i >= 0) {
        // A pending entry matches at most one entry of the reply, so two equal entries without an
        // invoice take two pending purchases.
        abTaken[static_cast<size_t>(i)] = true;
        sInvoice = m_Pending.At(static_cast<size_t>(i)).sInvoice;
      }
    }
    if (IsInvoiceCredited(sInvoice)) {
      // Credited before: nothing again; the report goes out once more so the server stops listing it. A
      // player's restore still names what the server listed: the player owns it.
      aryReports.push_back(sInvoice);
      bAny = true;
      ++m_nItemsDelivered;
      if (m_nUndeliveredCheckMode == 0 && host.pfnStoreItemText)
        if (const std::string sText = host.pfnStoreItemText(entry.sItemId, entry.sItemId, entry.nQuantity);
            !sText.empty())
          AppendDeliveredText(sText);
      continue;
    }
    std::string sText;
    // Both the name and the product id given are the entry's item id. An entry that cannot be
    // credited is skipped and not counted as delivered, so the result kind becomes 2.
    if (!host.pfnCreditStoreItem || !host.pfnCreditStoreItem(entry.sItemId, entry.sItemId, entry.nQuantity, sText))
      continue;
    bAny = bCredited = true;
    ++m_nItemsDelivered;
    if (!sText.empty())
      AppendDeliveredText(sText);
    if (!sInvoice.empty()) {
      m_Pending.MarkCredited(sInvoice);
      m_Credited.Add(sInvoice);
      aryReports.push_back(sInvoice);
    } else {
      bCreditedWithoutInvoice = true;
    }
  }
  // The report is owed from the write that holds the credit until the server has it.
  if (bCreditedWithoutInvoice)
    m_OwedReports.Add(m_RestoreReport.eKind, m_RestoreReport.sInvoice);
  if (bCredited) {
    m_Record.bDirty = true;
    if (!host.pfnWriteProfile || !host.pfnWriteProfile()) {
      g_Log.Printf("CBillingMgr_KivPay::DeliverPurchasedItems : the profile could not be written\n");
      // The reports follow the game's next successful write of the profile.
      m_bCreditsUnwritten = true;
      // With the write failed, no report goes now. UpdateDeliveryReports sends them all, the
      // restore's own one included, after a later successful write.
      m_bRestoreReportDue = bAny;
      return bAny;
    }
  }
  // Reports go out only after the credits are written, or when nothing new was credited.
  for (const std::string& sInvoice : aryReports)
    SendPaymentDelivered(sInvoice);
  // The restore's own report covers the entries without invoice: it goes out now that their credit is on the
  // disk, not when a dialog can show them, or a run that ends first would be credited the same entries again.
  m_bRestoreReportDue = bAny;
  if (bAny)
    SendRestoreDelivered();
  return bAny;
}

// Check mode asks for undelivered purchases and a restore asks for its details, both under this
// restore's invoice with a 30 s limit.
void CBillingMgr_KivPay::SendRestoreRequest(uint32_t nNow) {
  const std::string sBody =
      m_nUndeliveredCheckMode == 1
          ? BuildInvoiceBody(RequestFields(), "check", "undeliveredpurchases", m_sInvoice, kBillingBodySize)
          : BuildInvoiceBody(RequestFields(), "restore", "details", m_sInvoice, kBillingBodySize);
  if (!m_Request.Send(&m_Service, m_sServerUrl.c_str(), m_sServerPath.c_str(), sBody, 30, false, nNow)) {
    FailRestore();
    return;
  }
  m_nRestoreState = 2;
}

// One step per call, and delivery reports advance first even when no restore runs. States: 1
// lookup, 2 the restore request, 3 ended.
void CBillingMgr_KivPay::AdvanceRestoreStep() {
  UpdateDeliveryReports();
  if (m_nRestoreState == 0 || m_nRestoreState == 3)
    return;
  const uint32_t nNow = Now();
  m_Request.Update(nNow);
  if (m_nWait > 0) {
    const COnlineHost& host = GetOnlineHost();
    const uint32_t nFrame = host.pfnFrameTimeMs ? host.pfnFrameTimeMs() : 0;
    m_nWait = nFrame < m_nWait ? m_nWait - nFrame : 0;
    return;
  }
  if (m_bAwaitingOwedReports) {
    // What the server lists is credited only once it has every report owed: before, it lists again what was
    // credited under them.
    bool bOnTheirWay = false;
    for (size_t i = 0; i < m_OwedReports.Count(); ++i)
      bOnTheirWay = bOnTheirWay || IsReportOnItsWay(m_OwedReports.At(i).eKind, m_OwedReports.At(i).sInvoice);
    // The unsigned difference stays right across a wrapped clock. Past kBillingOwedReportsLimitMs
    // the step goes on whether or not reports are still on their way.
    if (bOnTheirWay && nNow - m_nOwedReportsSentAt <= kBillingOwedReportsLimitMs)
      return;
    // Reports that arrived dropped their entries, so any entry left belongs to a report that did
    // not get through. Nothing is asked and the restore fails.
    if (m_OwedReports.Count() > 0) {
      g_Log.Printf("CBillingMgr_KivPay::AdvanceRestoreStep : %u delivered report(s) still owed, nothing is asked\n",
                   static_cast<unsigned>(m_OwedReports.Count()));
      FailRestore();
      return;
    }
    m_bAwaitingOwedReports = false;
    SendRestoreRequest(nNow);
    return;
  }
  if (m_Request.IsFailed()) {
    FailRestore();
    return;
  }
  if (!m_Request.IsAnswered())
    return;
  const char* pszReply = m_Request.m_szReply;
  if (m_nRestoreState == 1) {
    if (!ReadLookupReply()) {
      FailRestore();
      return;
    }
    // Owed reports go first, and the restore request waits until the server has them.
    if (SendOwedRestoreReports()) {
      m_bAwaitingOwedReports = true;
      m_nOwedReportsSentAt = nNow;
      return;
    }
    SendRestoreRequest(nNow);
    return;
  }
  if (!ReplyOk()) {
    FailRestore();
    return;
  }
  std::string sValue;
  // A player's restore needs the reply to say verified is true; the undelivered check goes on
  // without it.
  if (m_nUndeliveredCheckMode == 0 &&
      (!GetReplyValue("verified", sValue, pszReply, kBillingReplySize, 32) || !EqualsNoCase(sValue, "true"))) {
    RejectRestoreUnverified();
    return;
  }
  if (m_sRestoredUserId.empty()) {
    // An empty id counts as none: the restore goes on instead of waiting on the same reply for ever.
    if (GetReplyValue("userid", sValue, pszReply, kBillingReplySize, 256) && !sValue.empty()) {
      m_sRestoredUserId = sValue;
      if (m_Record.sAccountId.empty())
        SetAccountId(sValue.c_str());
      g_Log.Printf("CBillingMgr_KivPay::AdvanceRestoreStep : Received userid. : userid=%s\n",
                   Kiv_EscapeLogText(sValue).c_str());
      // The step ends here but the request stays answered. The next call reads the same reply
      // again and, with the id now set, goes on to the items.
      return;
    }
    // kivid sets the account id even over one already set, where userid sets it only when it is
    // empty.
    if (GetReplyValue("kivid", sValue, pszReply, kBillingReplySize, 256) && !sValue.empty()) {
      SetAccountId(sValue.c_str());
      m_sRestoredUserId = sValue;
      g_Log.Printf("CBillingMgr_KivPay::AdvanceRestoreStep : Received kivid. : kivid=%s\n",
                   Kiv_EscapeLogText(sValue).c_str());
      return;
    }
  }
  if (!GetReplyValue("numitems", sValue, pszReply, kBillingReplySize, 32)) {
    FailRestore();
    return;
  }
  // strtol reads a non-number as 0, which completes the restore as having nothing.
  m_nItemsReported = static_cast<int32_t>(std::strtol(sValue.c_str(), nullptr, 10));
  if (m_nItemsReported < 1) {
    CompleteRestore();
    return;
  }
  // Delivering nothing at all, for example when every credit is refused, fails the restore even
  // though the server listed items.
  if (GetReplyValue("jsondata", sValue, pszReply, kBillingReplySize, kBillingReplySize) &&
      DeliverPurchasedItems(sValue))
    CompleteRestore();
  else
    FailRestore();
}

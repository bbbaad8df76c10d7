// The tell-a-friend requests and the worker that steps them.
#include "online/KivTellAFriend.h"

#include <chrono>
#include <cstring>

#include "Src/core/KivLog.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "online/OnlineSettings.h"

// The one manager the tell-a-friend code shares; its worker steps each request made through
// Create.
CKivTellAFriendMgr g_TellAFriendMgr;

namespace {

constexpr int32_t kCheckTimeOutSeconds = 60;
constexpr int32_t kCheckTries = 3;
constexpr int32_t kCheckIntervalSeconds = 5;
constexpr int32_t kSendTimeOutSeconds = 60;
// The send host starts after the check's "retval=ok&check=ok" and nine more characters.
constexpr size_t kSendHostOffset = 27;

// Cuts an encoded text to nMax characters, never inside a "%XX" escape.
std::string CutTo(std::string s, size_t nMax) {
  // Example: "ab%2Fc" cut to 4 or to 3 keeps "ab", because the "%" sits one or two places before
  // the cut. Cut to 5, the escape ends exactly at the cut and is kept whole.
  if (s.size() <= nMax)
    return s;
  size_t nCut = nMax;
  for (size_t nBack = 1; nBack <= 2 && nBack <= nCut; ++nBack)
    if (s[nCut - nBack] == '%') {
      nCut -= nBack;
      break;
    }
  s.resize(nCut);
  return s;
}

}  // namespace

// sHost is cleared first, so on false it is always empty. The reply must begin with
// kTellAFriendCheckOk and go past offset 27. Everything after that offset is the candidate host,
// taken only when IsHostWithin accepts it against sAllowedHosts.
bool GetTellAFriendSendHost(std::string_view sReply, std::string_view sAllowedHosts, std::string& sHost) {
  sHost.clear();
  const size_t nOk = std::strlen(kTellAFriendCheckOk);
  if (sReply.size() < nOk || sReply.substr(0, nOk) != kTellAFriendCheckOk)
    return false;
  if (sReply.size() <= kSendHostOffset)
    return false;
  const std::string_view sCandidate = sReply.substr(kSendHostOffset);
  if (!IsHostWithin(sCandidate, sAllowedHosts))
    return false;
  sHost = sCandidate;
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// A request

CKivTellAFriend::~CKivTellAFriend() {
  // Close stops a pending check or send under the lock. The send post is then ended if it is still
  // initialized, and StopCheck removes any check service left in other states.
  Close();
  if (m_SendPost.IsInitialized())
    m_SendPost.Term();
  StopCheck();
}

// Every field is set under m_Lock, the lock Step holds while it builds the bodies from these
// fields.
void CKivTellAFriend::SetSender(const std::string& sEmail, const std::string& sName) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sEmail = sEmail;
  m_sName = sName;
}

void CKivTellAFriend::SetDetails(const std::string& sVersion, const std::string& sInstallGuid,
                                 const std::string& sLanguage, const std::string& sRegion,
                                 const std::string& sGameName) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sVersion = sVersion;
  m_sInstallGuid = sInstallGuid;
  m_sLanguage = sLanguage;
  m_sRegion = sRegion;
  m_sGameName = sGameName;
}

void CKivTellAFriend::SetGameName(const std::string& s) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sGameName = s;
}

void CKivTellAFriend::SetVersion(const std::string& s) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sVersion = s;
}

void CKivTellAFriend::SetInstallGuid(const std::string& s) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sInstallGuid = s;
}

void CKivTellAFriend::SetLanguage(const std::string& s) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sLanguage = s;
}

void CKivTellAFriend::SetRegion(const std::string& s) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sRegion = s;
}

void CKivTellAFriend::AddRecipient(CKivTellAFriend* pRequest, const char* pszAddress) {
  if (pRequest == nullptr)
    return;
  std::lock_guard<std::mutex> lock(pRequest->m_Lock);
  // A null address is kept as an empty entry, so recipient numbers in the send body still follow
  // the order of the calls.
  pRequest->m_aryRecipients.emplace_back(pszAddress != nullptr ? pszAddress : "");
}

int32_t CKivTellAFriend::GetState() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nState;
}

// Cut to the body size less one, which leaves room for the zero that StartComm sends with the
// body.
std::string CKivTellAFriend::BuildCheckBody() {
  // Every field is encoded: a value never adds a parameter of its own.
  return CutTo("action=check&version=" + EncodeFormValue(m_sVersion) +
                   "&installguid=" + EncodeFormValue(m_sInstallGuid) + "&language=" + EncodeFormValue(m_sLanguage) +
                   "&region=" + EncodeFormValue(m_sRegion),
               kTellAFriendCheckBodySize - 1);
}

// Recipients are numbered from 1 in the order added (toemail1, toemail2 and so on). The cut can
// drop trailing fields when the body runs long.
std::string CKivTellAFriend::BuildSendBody() {
  std::string sBody = "action=tellfriend&game=" + EncodeFormValue(m_sGameName) + "&name=" + EncodeFormValue(m_sName) +
                      "&fromemail=" + EncodeFormValue(m_sEmail);
  for (size_t i = 0; i < m_aryRecipients.size(); ++i)
    sBody += "&toemail" + std::to_string(i + 1) + "=" + EncodeFormValue(m_aryRecipients[i]);
  sBody += "&version=" + EncodeFormValue(m_sVersion) + "&installguid=" + EncodeFormValue(m_sInstallGuid) +
           "&language=" + EncodeFormValue(m_sLanguage) + "&region=" + EncodeFormValue(m_sRegion);
  return CutTo(std::move(sBody), kTellAFriendSendBodySize - 1);
}

// Only a request still in its new state starts. Each request gets its own CKivServerPost with its
// own worker thread for the check.
bool CKivTellAFriend::StartComm(CKivTellAFriend* pRequest) {
  if (pRequest == nullptr)
    return false;
  CKivTellAFriendMgr* pMgr = pRequest->m_pMgr;
  CKivLog::PrintfChecked(pMgr->m_pLog, "CKivTellAFriend::StartComm : Enter\n");
  std::lock_guard<std::mutex> lock(pRequest->m_Lock);
  if (pRequest->m_nState != kTellAFriendNew) {
    CKivLog::PrintfChecked(pMgr->m_pLog, "CKivTellAFriend::StartComm : Exit Fail\n");
    return false;
  }
  pRequest->m_pCheck = std::make_unique<CKivServerPost>();
  pRequest->m_pCheck->SetLog(pMgr->m_pLog);
  bool bQueued = pRequest->m_pCheck->Init(pMgr->m_bHasBackend ? pMgr->m_sBackend.c_str() : nullptr);
  if (bQueued) {
    // The reply buffer is zeroed before queuing, so a reply shorter than the buffer stays
    // terminated for Step.
    std::memset(pRequest->m_szReply, 0, sizeof(pRequest->m_szReply));
    const std::string sBody = pRequest->BuildCheckBody();
    bQueued =
        CKivServerPost::Post(pRequest->m_pCheck.get(), pMgr->m_sHost.c_str(), pMgr->m_sPath.c_str(), sBody.c_str(),
                             static_cast<uint32_t>(sBody.size() + 1), 0, pRequest->m_szReply, kTellAFriendReplySize,
                             &pRequest->m_pTracker, kCheckTimeOutSeconds, kCheckTries, kCheckIntervalSeconds, nullptr);
  }
  if (!bQueued) {
    // The tracker is cleared first, so StopCheck only cancels and ends the service and releases
    // nothing.
    pRequest->m_pTracker = nullptr;
    pRequest->StopCheck();
    pRequest->m_nState = kTellAFriendEnded;
    CKivLog::PrintfChecked(pMgr->m_pLog, "CKivTellAFriend::StartComm : Exit Fail\n");
    return false;
  }
  pRequest->m_nState = kTellAFriendCheckPending;
  CKivLog::PrintfChecked(pMgr->m_pLog, "CKivTellAFriend::StartComm : Exit Success\n");
  return true;
}

// Callers hold m_Lock or are the destructor. The tracker is released before CancelAll and Term,
// and then the service is destroyed. With no service this does nothing.
void CKivTellAFriend::StopCheck() {
  if (m_pCheck == nullptr)
    return;
  if (m_pTracker != nullptr)
    CKivServerPost::ReleaseTracker(m_pCheck.get(), m_pTracker);
  m_pTracker = nullptr;
  CKivServerPost::CancelAll(m_pCheck.get());
  m_pCheck->Term();
  m_pCheck.reset();
}

void CKivTellAFriend::Close() {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_nState == kTellAFriendCheckPending)
    StopCheck();
  else if (m_nState == kTellAFriendSendPending)
    m_SendPost.Term();
  // Closed is set in every case. Step acts only on the two pending states, so a closed request is
  // never stepped further.
  m_nState = kTellAFriendClosed;
}

void CKivTellAFriend::Step() {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_nState == kTellAFriendCheckPending) {
    const int32_t nTracker = CKivServerPost::GetTrackerState(m_pCheck.get(), m_pTracker);
    if (nTracker < kKivTrackerSucceeded)
      return;
    if (nTracker != kKivTrackerSucceeded) {
      StopCheck();
      m_nState = kTellAFriendEnded;
      return;
    }
    // strnlen keeps the read inside m_szReply even when the reply filled it without a zero.
    const std::string_view sReply(m_szReply, strnlen(m_szReply, sizeof(m_szReply)));
    std::string sHost;
    if (!GetTellAFriendSendHost(sReply, m_pMgr->m_sSendHosts, sHost)) {
      CKivLog::PrintfChecked(m_pMgr->m_pLog, "CKivTellAFriend : the check reply names no allowed send host\n");
      StopCheck();
      m_nState = kTellAFriendEnded;
      return;
    }
    // The check service is torn down before the send post starts, so a request never holds both at
    // once.
    m_nState = kTellAFriendSendPending;
    StopCheck();
    m_sSendHost = sHost;
    m_SendPost.SetLog(m_pMgr->m_pLog);
    if (m_SendPost.Init(m_sSendHost.c_str(), m_pMgr->m_sPath.c_str(), kSendTimeOutSeconds) != kKivHTTPReady) {
      m_SendPost.Term();
      m_nState = kTellAFriendEnded;
      return;
    }
    // The body is kept in a member so its text outlives this call while the post runs. It is sent
    // without its zero, and the reply buffer is zeroed again for the send's reply.
    m_sSendBody = BuildSendBody();
    std::memset(m_szReply, 0, sizeof(m_szReply));
    m_SendPost.Post(m_sSendBody.c_str(), static_cast<uint32_t>(m_sSendBody.size()), m_szReply, kTellAFriendReplySize);
    return;
  }
  if (m_nState == kTellAFriendSendPending) {
    m_SendPost.Update();
    const int32_t nStatus = m_SendPost.GetStatus();
    // Status class 1, posted and ready all mean the send is still under way, so the request waits
    // for the next step.
    if (KivHTTPStatusClass(nStatus) == 1 || nStatus == kKivHTTPPosted || nStatus == kKivHTTPReady)
      return;
    // A finished send ends the request whatever its reply says. Any other status ends it after the
    // post is terminated.
    if (nStatus == kKivHTTPDone) {
      if (std::strncmp(m_szReply, "retval=ok", 9) == 0)
        m_SendPost.Term();
      m_nState = kTellAFriendEnded;
      return;
    }
    m_SendPost.Term();
    m_nState = kTellAFriendEnded;
  }
}

// ------------------------------------------------------------------------------------------------------------
// The service

CKivTellAFriendMgr::~CKivTellAFriendMgr() {
  Term();
}

// A second call answers true without reloading settings. Both flags are reset so a worker started
// after Term does not quit at once. The thread starts while m_Lock is held, and the worker takes
// that lock first, so it cannot step before m_bInitialized is set.
bool CKivTellAFriendMgr::Init(const char* pszBackend) {
  g_Log.Printf("CKivTellAFriendMgr::Init : Enter\n");
  if (m_bInitialized.load())
    return true;
  m_pLog = &g_Log;
  const COnlineTellAFriendSettings settings = COnlineTellAFriendSettings::Load(GetOnlineHost().sIniFile);
  m_sHost = settings.sDomain;
  m_sSendHosts = settings.sSendHosts;
  m_sPath = kTellAFriendPath;
  m_bHasBackend = pszBackend != nullptr;
  m_sBackend = pszBackend != nullptr ? pszBackend : "";
  m_bQuit = false;
  m_bThreadFinished = false;
  std::lock_guard<std::mutex> lock(m_Lock);
  try {
    m_Worker = std::thread([this] { RunWorker(); });
  } catch (const std::system_error&) {
    g_Log.Printf("CKivTellAFriendMgr::Init : Failed (CreateThread failed!)\n");
    return false;
  }
  m_bInitialized = true;
  g_Log.Printf("CKivTellAFriendMgr::Init : Success\n");
  return true;
}

std::shared_ptr<CKivTellAFriend> CKivTellAFriendMgr::Create() {
  CKivLog::PrintfChecked(m_pLog, "CKivTellAFriendMgr::Create : Enter (before lock)\n");
  // The list shares ownership with the caller, so an erased request lives on while the caller
  // holds it. It is added under m_Lock, so the worker sees it from its next step on.
  std::shared_ptr<CKivTellAFriend> pRequest(new CKivTellAFriend(this));
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_aryRequests.push_back(pRequest);
  }
  CKivLog::PrintfChecked(m_pLog, "CKivTellAFriendMgr::Create : Exit\n");
  return pRequest;
}

size_t CKivTellAFriendMgr::CountRequests() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_aryRequests.size();
}

// Runs with m_Lock held by the worker, and takes each request's own lock inside Step, GetState and
// Close, so m_Lock comes before a request's lock. When a request is erased, i stays put because
// the next request has moved into its place.
void CKivTellAFriendMgr::StepAll() {
  for (size_t i = 0; i < m_aryRequests.size();) {
    const std::shared_ptr<CKivTellAFriend>& pRequest = m_aryRequests[i];
    pRequest->Step();
    const int32_t nState = pRequest->GetState();
    if (nState >= 4) {
      pRequest->Close();
      m_aryRequests.erase(m_aryRequests.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  ++m_nSteps;
}

// wait_for releases m_Lock during the pause, which lets Create and Term in. Its predicate ends the
// wait at once when quit is set. One last step after the loop closes and removes requests that
// finished meanwhile.
void CKivTellAFriendMgr::RunWorker() {
  std::unique_lock<std::mutex> lock(m_Lock);
  while (!m_bQuit.load()) {
    StepAll();
    m_Wake.wait_for(lock, std::chrono::milliseconds(kTellAFriendStepMs), [this] { return m_bQuit.load(); });
  }
  StepAll();
  m_bThreadFinished = true;
}

void CKivTellAFriendMgr::Term() {
  g_Log.Printf("CKivTellAFriendMgr::Term : Enter\n");
  if (!m_bInitialized.load()) {
    g_Log.Printf("CKivTellAFriendMgr::Term : Exit not initialized\n");
    return;
  }
  {
    // Because quit is set under m_Lock, the worker either sees it before waiting or is already
    // waiting and gets the notify.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bQuit = true;
  }
  m_Wake.notify_all();
  if (m_Worker.joinable())
    m_Worker.join();
  // Requests are closed under m_Lock but moved into a local list. Their destructors then run after
  // the lock is released, and only for requests no caller still holds.
  std::vector<std::shared_ptr<CKivTellAFriend>> aryRequests;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const std::shared_ptr<CKivTellAFriend>& pRequest : m_aryRequests)
      pRequest->Close();
    aryRequests.swap(m_aryRequests);
    m_bInitialized = false;
  }
  aryRequests.clear();
  g_Log.Printf("CKivTellAFriendMgr::Term : Exit Complete\n");
}

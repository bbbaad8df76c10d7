// The polled HTTP post: the status word follows the back end's transfer step by step.
#include "online/KivHTTPPost.h"

#include <algorithm>
#include <atomic>

#include "Src/core/KivLog.h"
#include "Src/core/KivTime.h"
#include "online/KivNetSettings.h"
#include "online/OnlineHost.h"
#include "platform/net/HttpClient.h"

namespace {

// Counts the posts that are initialised and not yet terminated, across the process. Init takes a
// place through TakeLivePlace and Term gives it back, so a post whose Init failed holds none.
std::atomic<int32_t> g_nLivePosts{0};
// Update reads this when each transfer starts, so a SetReadChunkLimit call affects only transfers
// started after it.
std::atomic<uint32_t> g_nReadChunkLimit{0xFFFFFFFFu};

constexpr const char* kHTTPPostDefaultScheme = "http";

// Takes one of the live-post places; false when all are taken.
bool TakeLivePlace() {
  // compare_exchange_weak reloads nCount when it fails, so the loop retries with the current count
  // and gives up once the count has reached kKivHTTPMaxLivePosts.
  int32_t nCount = g_nLivePosts.load();
  while (nCount < kKivHTTPMaxLivePosts) {
    if (g_nLivePosts.compare_exchange_weak(nCount, nCount + 1))
      return true;
  }
  return false;
}

// Refuses a space, any control character or DEL anywhere in the path, so the path cannot break the
// request line; "/a b" fails at the space.
bool IsPlainPath(const char* pszPath) {
  for (const char* p = pszPath; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch <= ' ' || ch == 0x7F)
      return false;
  }
  return true;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(GetSystemTimeSeconds());
}

}  // namespace

CKivHTTPPost::~CKivHTTPPost() {
  Term();
}

int32_t CKivHTTPPost::GetLivePostCount() {
  return g_nLivePosts.load();
}
void CKivHTTPPost::SetReadChunkLimit(uint32_t nLimit) {
  g_nReadChunkLimit.store(nLimit);
}
uint32_t CKivHTTPPost::GetReadChunkLimit() {
  return g_nReadChunkLimit.load();
}

// All the checks come before TakeLivePlace, so every early return leaves the live count as it was.
// Only a successful Init must be matched by Term. An offline host also returns before a place is
// taken.
int32_t CKivHTTPPost::Init(const char* pszHost, const char* pszPath, int32_t nTimeOut) {
  if (m_bInitialized)
    return kKivHTTPAlreadyInitialized;
  if (pszHost == nullptr || *pszHost == '\0' || pszPath == nullptr || *pszPath == '\0' || nTimeOut < 1)
    return kKivHTTPBadArgs;
  CKivLog::PrintfChecked(m_pLog, "CKivHTTPPost::Init sUrl=%s sFile=%s nMode=%i nTimeOut=%i\n",
                         Kiv_EscapeLogText(pszHost).c_str(), Kiv_EscapeLogText(pszPath).c_str(), m_nMode, nTimeOut);
  // A scheme, port, user or path in the host would steer the request somewhere else than named.
  if (!plat::IsBareHostName(pszHost) || !IsPlainPath(pszPath))
    return kKivHTTPBadArgs;
  // While the host keeps requests home no connection is made: the post fails as one that could not connect.
  if (!OnlineMaySend())
    return kKivHTTPConnectFailed;
  if (!TakeLivePlace())
    return kKivHTTPNoContext;
  // Settings given through SetNetSettings win; otherwise the process-wide copy is taken now, and
  // later Set calls do not reach this post.
  if (!m_bNetSettingsGiven)
    m_NetSettings = CKivNetSettings::Get();
  m_sUrl = pszHost;
  // "api/x" becomes "/api/x", while "/api/x" is kept as it is.
  m_sFile = pszPath[0] == '/' ? std::string(pszPath) : std::string("/") + pszPath;
  m_nMode = 2;
  m_nTimeOut = nTimeOut;
  m_nStartTime = NowSeconds();
  m_nBytesRead = 0;
  m_bCut = false;
  m_nTransfer = 0;
  m_bInitialized = true;
  m_nStatus = kKivHTTPReady;
  return m_nStatus;
}

int32_t CKivHTTPPost::Post(const void* pData, uint32_t nDataLength, char* pResponse, uint32_t nResponseSize) {
  if (!m_bInitialized)
    return kKivHTTPNotInitialized;
  // Only class 1 (a transfer under way) counts as busy; a done, failed, ready or posted object may
  // post again, and CloseTransfer first cancels any transfer left over.
  if (KivHTTPStatusClass(m_nStatus) == 1)
    return kKivHTTPBusy;
  CKivLog::PrintfChecked(m_pLog,
                         "CKivHTTPPost::Post m_sUrl=%s m_sFile=%s m_nMode=%i m_nTimeOut=%lld sData=%p sResponse=%p "
                         "dwResponseSize=%u\n",
                         Kiv_EscapeLogText(m_sUrl).c_str(), Kiv_EscapeLogText(m_sFile).c_str(), m_nMode,
                         static_cast<long long>(m_nTimeOut), pData, static_cast<void*>(pResponse), nResponseSize);
  CloseTransfer();
  m_pData = pData;
  // A null pointer zeroes its length, so no later step reads or writes through it.
  m_nDataLength = pData != nullptr ? nDataLength : 0;
  m_pResponse = pResponse;
  m_nResponseSize = pResponse != nullptr ? nResponseSize : 0;
  m_nBytesRead = 0;
  m_bCut = false;
  m_nStatus = kKivHTTPPosted;
  // The timeout counts from Post, not from Init.
  m_nStartTime = NowSeconds();
  return m_nStatus;
}

int32_t CKivHTTPPost::Update() {
  if (!m_bInitialized)
    return kKivHTTPNotInitialized;
  // Posted is class 3 but still needs Update to start its transfer; any other status outside class
  // 1 is returned unchanged.
  if (KivHTTPStatusClass(m_nStatus) != 1 && m_nStatus != kKivHTTPPosted)
    return m_nStatus;  // a finished post keeps its outcome, however late it is read
  // Times are whole seconds: with a start at 100 and nTimeOut 30, an Update at 130 still runs, and
  // one at 131 times out.
  if (NowSeconds() > m_nStartTime + m_nTimeOut) {
    CloseTransfer();
    m_nStatus = kKivHTTPTimedOut;
    return m_nStatus;
  }
  // Without a given client, one is created once and kept for later posts of this object. If
  // creation fails, the status becomes class 2, so later Updates return it until Post is called
  // again.
  if (m_pClient == nullptr) {
    if (!m_pOwnClient)
      m_pOwnClient = plat::CreateHttpClient(nullptr);
    if (!m_pOwnClient) {
      m_nStatus = kKivHTTPConnectFailed;
      return m_nStatus;
    }
  }
  plat::HttpClient& client = m_pClient != nullptr ? *m_pClient : *m_pOwnClient;
  if (m_nTransfer == 0) {
    const CKivNetSettings& settings = m_NetSettings;
    // An invalid scheme ends the post before any transfer starts.
    if (!settings.m_bSchemeValid) {
      CKivLog::PrintfChecked(m_pLog, "CKivHTTPPost::Update : [Net] Scheme=%s is neither http nor https; not posted\n",
                             Kiv_EscapeLogText(settings.m_sScheme).c_str());
      m_nStatus = kKivHTTPConnectFailed;
      return m_nStatus;
    }
    plat::HttpPostSpec spec;
    // An empty scheme falls back to http.
    spec.sScheme = settings.m_sScheme.empty() ? kHTTPPostDefaultScheme : settings.m_sScheme;
    spec.nPort = static_cast<uint16_t>(settings.m_nPort);
    spec.sCaFile = settings.m_sCaFile;
    spec.sHost = m_sUrl;
    spec.sPath = m_sFile;
    spec.pBody = m_pData;
    spec.nBodyLength = m_nDataLength;
    // One place stays free for the terminating zero.
    spec.pReply = m_pResponse;
    // A buffer of 100 lets the reply fill at most 99 bytes, which keeps index 99 free for the zero
    // written at Done.
    spec.nReplyCapacity = m_nResponseSize > 0 ? m_nResponseSize - 1 : 0;
    spec.nReadChunkLimit = g_nReadChunkLimit.load();
    m_nTransfer = client.StartPost(spec);
    m_nStatus = kKivHTTPConnecting;
  }
  // Each Update advances the client by one step and then reads this transfer's progress; a
  // transfer the client no longer knows counts as a read failure.
  client.Step();
  plat::HttpProgress progress;
  if (!client.GetProgress(m_nTransfer, progress)) {
    m_nTransfer = 0;
    m_nStatus = kKivHTTPReadFailed;
    return m_nStatus;
  }
  // The count is refreshed on every step, so GetBytesRead shows progress while the reply is still
  // arriving.
  m_nBytesRead = static_cast<uint32_t>(std::min<uint64_t>(progress.nBytesReceived, m_nResponseSize));
  switch (progress.ePhase) {
    case plat::HttpPhase::Connecting:
      m_nStatus = kKivHTTPConnecting;
      break;
    case plat::HttpPhase::Connected:
      m_nStatus = kKivHTTPConnected;
      break;
    case plat::HttpPhase::Sending:
      m_nStatus = kKivHTTPSending;
      break;
    case plat::HttpPhase::Sent:
      m_nStatus = kKivHTTPSent;
      break;
    case plat::HttpPhase::Receiving:
      m_nStatus = kKivHTTPReading;
      break;
    case plat::HttpPhase::Done:
      // A reply that was cut still ends as done; IsCut is how the caller learns of the cut.
      m_bCut = progress.bCut;
      if (m_pResponse != nullptr && m_nResponseSize > 0)
        m_pResponse[m_nBytesRead] = '\0';
      CloseTransfer();
      m_nStatus = kKivHTTPDone;
      break;
    case plat::HttpPhase::Failed:
      CloseTransfer();
      // Any failure kind other than connect or send is reported as a read failure.
      m_nStatus = progress.eFailure == plat::HttpFailure::Connect ? kKivHTTPConnectFailed
                  : progress.eFailure == plat::HttpFailure::Send  ? kKivHTTPSendFailed
                                                                  : kKivHTTPReadFailed;
      break;
  }
  return m_nStatus;
}

// The transfer is cancelled through the same client that started it; an id of 0 means no transfer
// is running.
void CKivHTTPPost::CloseTransfer() {
  if (m_nTransfer == 0)
    return;
  plat::HttpClient* pClient = m_pClient != nullptr ? m_pClient : m_pOwnClient.get();
  if (pClient != nullptr)
    pClient->Cancel(m_nTransfer);
  m_nTransfer = 0;
}

// Only an initialised post gives its live place back, so the count drops once for each successful
// Init; the destructor also calls this. Clearing m_bNetSettingsGiven makes the next Init take the
// settings then in force, and the own client is kept.
void CKivHTTPPost::Term() {
  if (!m_bInitialized)
    return;
  CloseTransfer();
  m_bInitialized = false;
  m_bNetSettingsGiven = false;
  m_nStatus = 0;
  m_pData = nullptr;
  m_pResponse = nullptr;
  g_nLivePosts.fetch_sub(1);
}

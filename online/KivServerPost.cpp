// The server post service: trackers, URL items, the worker step and the worker thread.
#include "online/KivServerPost.h"

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <new>

#include "Src/core/KivLog.h"
#include "Src/core/KivThreadMgr.h"
#include "Src/core/KivTime.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "platform/net/HttpClient.h"

namespace {

// Reply buffers of the tries: the reply size for plain replies, twice that and a margin for wrapped ones.
constexpr uint32_t kWrappedReplyMargin = 50;
constexpr uint32_t kSmallestTryBuffer = 16;
constexpr uint32_t kSmallTryBuffer = 64;
// A plain reply goes to the caller's buffer in pieces of this size, the lock taken for each piece only.
constexpr uint32_t kDeliverChunk = 256 * 1024;

void Unlink(CKivBaseList& list, CKivBaseListElem* pElem) {
  list.Remove(pElem);
  pElem->m_pNext = pElem->m_pPrev = nullptr;
}

int32_t CountList(const CKivBaseList& list) {
  int32_t nCount = 0;
  for (CKivBaseListElem* p = list.m_pFirst; p != nullptr; p = p->m_pNext)
    ++nCount;
  return nCount;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(GetSystemTimeSeconds());
}

}  // namespace

// --- Reply check -------------------------------------------------------------------------------------

KivReplyForm KivClassifyServerReply(int32_t nFlags, const char* pReply) {
  if ((nFlags & kKivPostPlainReply) && (nFlags & kKivPostAnyReply))
    return KivReplyForm::Plain;
  if (strncasecmp(pReply, "retval=ok", 9) == 0 || strncasecmp(pReply, "ok", 2) == 0)
    return KivReplyForm::Plain;
  if (!(nFlags & kKivPostPlainReply) && strncasecmp(pReply, "action=de", 9) == 0)
    return KivReplyForm::Wrapped;
  return KivReplyForm::Failed;
}

KivReplyCheck KivCheckServerReply(int32_t nFlags, const char* pReply, uint32_t nReplyLength, char* pCallerBuffer,
                                  uint32_t nCallerSize) {
  const KivReplyForm eForm = KivClassifyServerReply(nFlags, pReply);
  if (eForm == KivReplyForm::Failed)
    return KivReplyCheck::CheckFailed;
  const bool bWrapped = eForm == KivReplyForm::Wrapped;
  if (pCallerBuffer == nullptr || nCallerSize < 1)
    return KivReplyCheck::Accepted;
  if (!bWrapped) {
    // Always terminated: a caller reads the reply as text.
    const uint32_t nCopy = std::min(nReplyLength, nCallerSize - 1);
    if (pCallerBuffer != pReply)  // a one-try plain reply may have arrived in place
      std::memmove(pCallerBuffer, pReply, nCopy);
    pCallerBuffer[nCopy] = '\0';
    return KivReplyCheck::Accepted;
  }
  if (nFlags & kKivPostSimpbin) {
    return UnwrapReplySimpbin(reinterpret_cast<uint8_t*>(pCallerBuffer), nCallerSize, pReply, nReplyLength)
               ? KivReplyCheck::Accepted
               : KivReplyCheck::DecodeFailed;
  }
  return UnwrapReplyKivenc1(nCallerSize, pReply, pCallerBuffer) ? KivReplyCheck::Accepted : KivReplyCheck::DecodeFailed;
}

// --- URL items ---------------------------------------------------------------------------------------

class CKivServerPost::CKivNetURLMgrItemBase : public CKivBaseListElem {
public:
  virtual CKivNetURLMgr* GetURLMgr() = 0;
};

class CKivServerPost::CKivNetURLMgrItem final : public CKivServerPost::CKivNetURLMgrItemBase {
public:
  ~CKivNetURLMgrItem() override { m_Mgr.Term(); }
  CKivNetURLMgr* GetURLMgr() override { return &m_Mgr; }

private:
  CKivNetURLMgr m_Mgr;
};

class CKivServerPost::CKivNetURLMgrFixedItem final : public CKivServerPost::CKivNetURLMgrItemBase {
public:
  ~CKivNetURLMgrFixedItem() override { m_Mgr.Term(); }
  CKivNetURLMgr* GetURLMgr() override { return &m_Mgr; }

private:
  CKivNetURLMgrFixed m_Mgr;
};

// --- Tracker -----------------------------------------------------------------------------------------

CKivServerPostTracker::~CKivServerPostTracker() {
  TermPosts();
}

void CKivServerPostTracker::FreeCopies() {
  m_sPath.clear();
  m_Body.clear();
  m_Body.shrink_to_fit();
  m_sText.clear();
  m_sCurrentHost.clear();
  m_sPreviousHost.clear();
  m_bHasCurrentHost = m_bHasPreviousHost = false;
}

void CKivServerPostTracker::TermPosts() {
  for (auto& pPost : m_aryPosts)
    pPost->Term();
}

bool CKivServerPostTracker::AnyPostAlive() const {
  for (int32_t i = 0; i < m_nTriesStarted && i < static_cast<int32_t>(m_aryPosts.size()); ++i) {
    if (m_aryPosts[static_cast<size_t>(i)]->IsInitialized())
      return true;
  }
  return false;
}

// --- Worker thread -----------------------------------------------------------------------------------

class CKivServerPost::CWorker final : public CKivThreadBase {
public:
  explicit CWorker(CKivServerPost* pService) : m_pService(pService) {}
  ~CWorker() override {
    RequestStop();
    Join();
  }
  void RequestStop() override {
    CKivThreadBase::RequestStop();
    m_pService->m_bQuit.store(true);
    m_pService->m_pClient->Wakeup();
  }

protected:
  void Run() override { m_pService->RunWorker(); }

private:
  CKivServerPost* m_pService;
};

// --- Service -----------------------------------------------------------------------------------------

CKivServerPost::CKivServerPost() = default;

CKivServerPost::~CKivServerPost() {
  Term();
}

bool CKivServerPost::Init(const char* pszBackend) {
  if (m_bInitialized)
    return false;
  return Start(plat::CreateHttpClient(pszBackend), true);
}

bool CKivServerPost::InitManual(const char* pszBackend) {
  if (m_bInitialized)
    return false;
  return Start(plat::CreateHttpClient(pszBackend), false);
}

bool CKivServerPost::InitWithClient(std::unique_ptr<plat::HttpClient> pClient, bool bThread) {
  return Start(std::move(pClient), bThread);
}

bool CKivServerPost::Start(std::unique_ptr<plat::HttpClient> pClient, bool bThread) {
  if (m_bInitialized)
    return false;
  CKivLog::PrintfChecked(m_pLog, "CKivServerPost::Init\n");
  m_pClient = std::move(pClient);
  if (!m_pClient)
    return false;
  m_bQuit.store(false);
  m_bThreadFinished.store(false);
  m_bInitialized = true;
  if (!bThread)
    return true;
  std::lock_guard<std::mutex> lock(m_Lock);
  m_pWorker = std::make_unique<CWorker>(this);
  if (!m_pWorker->Start()) {
    m_pWorker.reset();
    m_pClient.reset();
    m_bInitialized = false;
    return false;
  }
  if (g_ThreadMgr != nullptr)
    g_ThreadMgr->Add(m_pWorker.get());
  return true;
}

void CKivServerPost::RunWorker() {
  while (!m_bQuit.load()) {
    const bool bStarted = DoUpdateThread();
    // Waits on the transfers' sockets, so arriving data or a stop request ends the pause at once.
    if (!bStarted && !m_bQuit.load())
      m_pClient->Wait(HasRunningTracker() ? kKivServerPostStepMs : kKivServerPostIdleMs);
  }
  DoUpdateThread();
  m_bThreadFinished.store(true);
}

void CKivServerPost::StopWorker() {
  if (!m_pWorker)
    return;
  // A worker is always stopped by its quit flag and joined, never ended by force.
  m_pWorker->RequestStop();
  m_pWorker->Join();
  if (g_ThreadMgr != nullptr)
    g_ThreadMgr->Remove(m_pWorker.get());
  m_pWorker.reset();
}

void CKivServerPost::Term() {
  if (!m_bInitialized)
    return;
  CKivLog::PrintfChecked(m_pLog, "CKivServerPost::Term start\n");
  m_bQuit.store(true);
  StopWorker();
  std::lock_guard<std::mutex> lock(m_Lock);
  for (CKivBaseList* pList : {&m_Active, &m_Free}) {
    while (CKivBaseListElem* pElem = pList->m_pFirst) {
      Unlink(*pList, pElem);
      delete static_cast<CKivServerPostTracker*>(pElem);  // its posts end before the client goes
    }
  }
  while (CKivBaseListElem* pElem = m_URLItems.m_pFirst) {
    Unlink(m_URLItems, pElem);
    delete static_cast<CKivNetURLMgrItemBase*>(pElem);
  }
  m_pClient.reset();
  m_bInitialized = false;
  CKivLog::PrintfChecked(m_pLog, "CKivServerPost::Term end\n");
}

CKivNetURLMgr* CKivServerPost::FindURLMgr(const char* sURLSuffix, bool bFixed) {
  for (CKivBaseListElem* p = m_URLItems.m_pFirst; p != nullptr; p = p->m_pNext) {
    CKivNetURLMgr* pMgr = static_cast<CKivNetURLMgrItemBase*>(p)->GetURLMgr();
    // A fixed manager answers its own domain text for a first try.
    const bool bIsFixed = pMgr->GetHost(nullptr, nullptr) == pMgr->GetDomain();
    if (bIsFixed == bFixed && pMgr->GetDomain() != nullptr && strcasecmp(pMgr->GetDomain(), sURLSuffix) == 0)
      return pMgr;
  }
  CKivNetURLMgrItemBase* pItem = nullptr;
  if (bFixed)
    pItem = new (std::nothrow) CKivNetURLMgrFixedItem();
  else
    pItem = new (std::nothrow) CKivNetURLMgrItem();
  if (pItem == nullptr)
    return nullptr;
  if (!pItem->GetURLMgr()->Init(sURLSuffix)) {
    delete pItem;
    return nullptr;
  }
  m_URLItems.AddHead(pItem);
  return pItem->GetURLMgr();
}

bool CKivServerPost::BuildTracker(CKivServerPostTracker* pTracker, const char* sURLSuffix, const char* sFileName,
                                  const void* sData, uint32_t nDataLength, int32_t nFlags) {
  pTracker->m_pURLMgr = FindURLMgr(sURLSuffix, (nFlags & kKivPostFixedHost) != 0);
  if (pTracker->m_pURLMgr == nullptr)
    return false;
  pTracker->m_sPath = sFileName;
  const uint8_t* pData = static_cast<const uint8_t*>(sData);
  try {
    if (nFlags & kKivPostRawBody) {
      pTracker->m_Body.assign(pData, pData + nDataLength);
    } else if (nFlags & kKivPostSimpbin) {
      pTracker->m_Body.resize(static_cast<size_t>(nDataLength) + kKivWrapExtra);
      const int32_t nLength = WrapBodySimpbin(pTracker->m_Body.data(), pData, static_cast<int32_t>(nDataLength));
      if (nLength <= 0)
        return false;
      pTracker->m_Body.resize(static_cast<size_t>(nLength));
    } else {
      // The text form wraps a text: the body up to its first zero, never past its length.
      const std::string sText(reinterpret_cast<const char*>(pData),
                              strnlen(reinterpret_cast<const char*>(pData), nDataLength));
      const size_t nCapacity = 2 * static_cast<size_t>(nDataLength) + kKivWrapExtra;
      std::vector<char> wrapped(nCapacity);
      if (!WrapBodyKivenc1(nCapacity, wrapped.data(), sText.c_str()))
        return false;
      const size_t nLength = std::strlen(wrapped.data());
      pTracker->m_Body.assign(wrapped.data(), wrapped.data() + nLength);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CKivServerPost::Post(CKivServerPost* pService, const char* sURLSuffix, const char* sFileName, const void* sData,
                          uint32_t nDataLength, int32_t nFlags, char* pResponse, uint32_t nResponseSize,
                          CKivServerPostTracker** ppTracker, int32_t nTimeOut, int32_t nTries, int32_t nInterval,
                          const char* pszText) {
  if (pService == nullptr || !pService->m_bInitialized || sURLSuffix == nullptr || *sURLSuffix == '\0' ||
      sFileName == nullptr || *sFileName == '\0' || sData == nullptr || *static_cast<const char*>(sData) == '\0' ||
      nDataLength == 0 || nTimeOut < 1 || nTries < 1 || nInterval < 1)
    return false;
  // Nothing goes out while the host keeps requests home: refused here, the request ends as one no host could take.
  if (!OnlineMaySend())
    return false;
  // The body is given by its length only: it carries e-mail addresses, keys and ids.
  CKivLog::PrintfChecked(pService->m_pLog, "CKivServerPost::Post sURLSuffix=%s sFileName=%s, sData=%u bytes flags=%i\n",
                         Kiv_EscapeLogText(sURLSuffix).c_str(), Kiv_EscapeLogText(sFileName).c_str(), nDataLength,
                         nFlags);
  // A kept reply is a plain one, with no caller buffer beside it.
  if ((nFlags & kKivPostKeepReply) && (!(nFlags & kKivPostPlainReply) || pResponse != nullptr || nResponseSize == 0))
    return false;
  if (nTries > kKivServerPostMaxTries) {
    CKivLog::PrintfChecked(pService->m_pLog, "CKivServerPost::Post : %i tries refused (at most %i)\n", nTries,
                           kKivServerPostMaxTries);
    return false;
  }
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  CKivServerPostTracker* pTracker = static_cast<CKivServerPostTracker*>(pService->m_Free.m_pFirst);
  if (pTracker != nullptr)
    Unlink(pService->m_Free, pTracker);
  else
    pTracker = new (std::nothrow) CKivServerPostTracker();
  if (pTracker == nullptr)
    return false;
  if (!pService->BuildTracker(pTracker, sURLSuffix, sFileName, sData, nDataLength, nFlags)) {
    delete pTracker;
    return false;
  }
  if (static_cast<int32_t>(pTracker->m_aryPosts.size()) != nTries) {
    pTracker->m_aryPosts.clear();
    for (int32_t i = 0; i < nTries; ++i)
      pTracker->m_aryPosts.push_back(std::make_unique<CKivHTTPPost>());
  }
  pTracker->m_aryTryReply.assign(static_cast<size_t>(nTries), 0);
  pTracker->m_nSucceededReply = -1;
  pTracker->m_sText = pszText != nullptr ? pszText : "";
  pTracker->m_NetSettings = CKivNetSettings::Get();
  pTracker->m_pResponse = pResponse;
  pTracker->m_nResponseSize = pResponse != nullptr ? nResponseSize : 0;
  pTracker->m_nReplySize = (nFlags & kKivPostKeepReply) ? nResponseSize : pTracker->m_nResponseSize;
  pTracker->m_nTimeOut = nTimeOut;
  pTracker->m_nTries = nTries;
  pTracker->m_nInterval = nInterval;
  pTracker->m_nFlags = nFlags;
  pTracker->m_bHeld = false;
  pTracker->m_bCancel = false;
  pTracker->m_bReplyFailed = false;
  pTracker->m_bReplyCut = false;
  pTracker->m_nState = kKivTrackerRunning;
  pTracker->m_nTriesStarted = 0;
  pTracker->m_bHasCurrentHost = pTracker->m_bHasPreviousHost = false;
  pTracker->m_nBytesRead = 0;
  pTracker->m_nProgress = 0;
  const int64_t nNow = NowSeconds();
  pTracker->m_nStartTime = nNow;
  pTracker->m_nNextTryTime = nNow;
  pTracker->m_nDeadline = nNow + nTimeOut;
  pService->m_Active.AddHead(pTracker);
  if (ppTracker != nullptr) {
    pTracker->m_bHeld = true;
    *ppTracker = pTracker;
  }
  // The worker starts the first try at once instead of at the end of its pause.
  if (pService->m_pWorker)
    pService->m_pClient->Wakeup();
  return true;
}

bool CKivServerPost::PostString(CKivServerPost* pService, const char* sURLSuffix, const char* sFileName, int32_t nFlags,
                                char* pResponse, uint32_t nResponseSize, CKivServerPostTracker** ppTracker,
                                int32_t nTimeOut, int32_t nTries, int32_t nInterval, const char* pszText) {
  if (pszText == nullptr || *pszText == '\0')
    return false;
  std::unique_ptr<char[]> pEscaped;
  const char* pszBody = pszText;
  if (nFlags & kKivPostEscapeOctal) {
    pEscaped = EscapeOctalCopy(pszText);
    if (pEscaped == nullptr)
      return false;
    pszBody = pEscaped.get();
  }
  const size_t nLength = std::strlen(pszBody) + 1;
  if (nLength > UINT32_MAX)
    return false;
  return Post(pService, sURLSuffix, sFileName, pszBody, static_cast<uint32_t>(nLength), nFlags, pResponse,
              nResponseSize, ppTracker, nTimeOut, nTries, nInterval, pszText);
}

int32_t CKivServerPost::GetTrackerState(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return 0;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  return pTracker->m_nState;
}

uint32_t CKivServerPost::GetTrackerBytesRead(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return 0;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  return pTracker->m_nBytesRead;
}

uint32_t CKivServerPost::GetTrackerProgress(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return 0;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  return pTracker->m_nProgress;
}

bool CKivServerPost::IsTrackerReplyCut(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return false;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  return pTracker->m_bReplyCut;
}

std::unique_ptr<char[]> CKivServerPost::TakeTrackerReply(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  // Once succeeded, no post of the request is alive: the worker ended them before it set the state.
  const int32_t nReply = pTracker->m_nSucceededReply;
  if (pTracker->m_nState != kKivTrackerSucceeded || !(pTracker->m_nFlags & kKivPostKeepReply) || nReply < 0 ||
      nReply >= static_cast<int32_t>(pTracker->m_aryReplies.size()))
    return nullptr;
  KivReplyBuffer& reply = pTracker->m_aryReplies[static_cast<size_t>(nReply)];
  reply.m_nSize = 0;
  return std::move(reply.m_pData);
}

bool CKivServerPost::ReleaseTracker(CKivServerPost* pService, CKivServerPostTracker* pTracker) {
  if (pService == nullptr || !pService->m_bInitialized || pTracker == nullptr)
    return false;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  pTracker->m_bHeld = false;
  {
    // The caller may free its buffer from now on: a try still running keeps its reply to itself.
    std::lock_guard<std::mutex> deliver(pService->m_DeliverLock);
    pTracker->m_pResponse = nullptr;
    pTracker->m_nResponseSize = 0;
  }
  // The next step recycles it; a worker in its pause takes that step now.
  if (pService->m_pWorker)
    pService->m_pClient->Wakeup();
  return true;
}

void CKivServerPost::CancelAll(CKivServerPost* pService) {
  if (pService == nullptr || !pService->m_bInitialized)
    return;
  std::lock_guard<std::mutex> lock(pService->m_Lock);
  for (CKivBaseListElem* p = pService->m_Active.m_pFirst; p != nullptr; p = p->m_pNext)
    static_cast<CKivServerPostTracker*>(p)->m_bCancel = true;
  if (pService->m_pWorker)
    pService->m_pClient->Wakeup();
}

int32_t CKivServerPost::CountActiveTrackers() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return CountList(m_Active);
}

bool CKivServerPost::HasRunningTracker() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (CKivBaseListElem* p = m_Active.m_pFirst; p != nullptr; p = p->m_pNext)
    if (static_cast<CKivServerPostTracker*>(p)->m_nState == kKivTrackerRunning)
      return true;
  return false;
}

int32_t CKivServerPost::CountFreeTrackers() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return CountList(m_Free);
}

size_t CKivServerPost::CountFreeReplyBytes() {
  std::lock_guard<std::mutex> lock(m_Lock);
  size_t nBytes = 0;
  for (CKivBaseListElem* p = m_Free.m_pFirst; p != nullptr; p = p->m_pNext)
    for (const KivReplyBuffer& reply : static_cast<CKivServerPostTracker*>(p)->m_aryReplies)
      nBytes += reply.m_pData ? reply.m_nSize : 0;
  return nBytes;
}

int32_t CKivServerPost::CountURLItems() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return CountList(m_URLItems);
}

void CKivServerPost::SetState(CKivServerPostTracker* pTracker, int32_t nState) {
  std::lock_guard<std::mutex> lock(m_Lock);
  pTracker->m_nState = nState;
}

void CKivServerPost::ReportFailure(CKivServerPostTracker* pTracker, const char* pszHost) {
  std::lock_guard<std::mutex> lock(m_Lock);
  pTracker->m_pURLMgr->OnFailure(pszHost);  // nothing once the post has no host
}

bool CKivServerPost::DeliverReply(CKivServerPostTracker* pTracker, const char* pReply, uint32_t nLength,
                                  KivReplyForm eForm) {
  if (eForm == KivReplyForm::Wrapped) {
    // Wrapped replies are small (twice the caller's size at most): decoded in one go.
    std::lock_guard<std::mutex> lock(m_DeliverLock);
    if (pTracker->m_pResponse == nullptr)
      return true;
    return KivCheckServerReply(pTracker->m_nFlags, pReply, nLength, pTracker->m_pResponse, pTracker->m_nResponseSize) ==
           KivReplyCheck::Accepted;
  }
  // A plain reply may be a large download: the lock is taken for one piece at a time, and the caller's buffer
  // is looked up again for each piece, since a release forgets it.
  uint32_t nDone = 0;
  for (;;) {
    std::lock_guard<std::mutex> lock(m_DeliverLock);
    if (pTracker->m_pResponse == nullptr || pTracker->m_nResponseSize < 1)
      return true;
    // Always terminated: a caller reads the reply as text.
    const uint32_t nCopy = std::min(nLength, pTracker->m_nResponseSize - 1);
    if (nDone >= nCopy) {
      pTracker->m_pResponse[nCopy] = '\0';
      return true;
    }
    const uint32_t nPiece = std::min(kDeliverChunk, nCopy - nDone);
    std::memcpy(pTracker->m_pResponse + nDone, pReply + nDone, nPiece);
    nDone += nPiece;
  }
}

void CKivServerPost::CheckReplies(CKivServerPostTracker* pTracker) {
  for (int32_t i = 0; i < pTracker->m_nTriesStarted; ++i) {
    CKivHTTPPost& post = *pTracker->m_aryPosts[static_cast<size_t>(i)];
    const int32_t nStatus = post.GetStatus();
    if (nStatus == kKivHTTPDone) {
      const int32_t nReply = pTracker->m_aryTryReply[static_cast<size_t>(i)];
      const char* pBuffer = pTracker->m_aryReplies[static_cast<size_t>(nReply)].m_pData.get();
      const KivReplyForm eForm = KivClassifyServerReply(pTracker->m_nFlags, pBuffer);
      const bool bKept = (pTracker->m_nFlags & kKivPostKeepReply) != 0;
      const bool bAccepted =
          eForm != KivReplyForm::Failed && (bKept || DeliverReply(pTracker, pBuffer, post.GetBytesRead(), eForm));
      if (!bAccepted) {
        const std::string sHost = Kiv_EscapeLogText(post.GetHost() != nullptr ? post.GetHost() : "");
        if (eForm == KivReplyForm::Failed) {
          CKivLog::PrintfChecked(
              m_pLog,
              "CKivServerPost::DoUpdateThread : Failed response check. sUrl=%s response=%s "
              "flags=%i post=%p\n",
              sHost.c_str(),
              Kiv_EscapeLogText(std::string_view(pBuffer, strnlen(pBuffer, post.GetBytesRead()))).c_str(),
              pTracker->m_nFlags, static_cast<void*>(&post));
        } else {
          CKivLog::PrintfChecked(m_pLog,
                                 "CKivServerPost::DoUpdateThread : Decryption failed. sUrl=%s flags=%i post=%p\n",
                                 sHost.c_str(), pTracker->m_nFlags, static_cast<void*>(&post));
        }
        pTracker->m_bReplyFailed = true;
        ReportFailure(pTracker, post.GetHost());
        post.Term();
        continue;
      }
      const std::string sHost = post.GetHost();
      const uint32_t nBytesRead = post.GetBytesRead();
      const bool bCut = post.IsCut();
      // Ended before the state shows: a kept reply is the caller's as soon as it does.
      pTracker->TermPosts();
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        pTracker->m_nState = kKivTrackerSucceeded;
        pTracker->m_nSucceededReply = nReply;
        pTracker->m_nBytesRead = nBytesRead;
        pTracker->m_bReplyCut = bCut;
        pTracker->m_pURLMgr->OnSuccess(sHost.c_str());
      }
      return;
    }
    if (KivHTTPStatusClass(nStatus) == 2) {
      ReportFailure(pTracker, post.GetHost());
      post.Term();
    }
  }
}

bool CKivServerPost::StartTry(CKivServerPostTracker* pTracker, int64_t nNow) {
  const size_t i = static_cast<size_t>(pTracker->m_nTriesStarted);
  ++pTracker->m_nTriesStarted;
  pTracker->m_nNextTryTime += pTracker->m_nInterval;
  std::string sHost;
  {
    // The rotation is shared with the caller's Post, which finds or makes the URL items.
    std::lock_guard<std::mutex> lock(m_Lock);
    const char* pszHost =
        pTracker->m_pURLMgr->GetHost(pTracker->m_bHasCurrentHost ? pTracker->m_sCurrentHost.c_str() : nullptr,
                                     pTracker->m_bHasPreviousHost ? pTracker->m_sPreviousHost.c_str() : nullptr);
    if (pszHost == nullptr)
      return false;
    sHost = pszHost;
  }
  uint64_t nSize = (pTracker->m_nFlags & kKivPostPlainReply)
                       ? pTracker->m_nReplySize
                       : 2 * static_cast<uint64_t>(pTracker->m_nReplySize) + kWrappedReplyMargin;
  if (nSize < kSmallestTryBuffer)
    nSize = kSmallTryBuffer;
  if (nSize > UINT32_MAX)
    return false;
  // The request's own buffers, never the caller's: the caller's buffer is written only when a reply is
  // accepted, and never once the caller has released the tracker. A try takes the first buffer that no live
  // try writes, so tries that follow one another share one; a recycled tracker keeps them, and the same size
  // costs no allocation.
  size_t nReply = 0;
  for (; nReply < pTracker->m_aryReplies.size(); ++nReply) {
    bool bInUse = false;
    for (size_t j = 0; j < i && !bInUse; ++j)
      bInUse = pTracker->m_aryPosts[j]->IsInitialized() && pTracker->m_aryTryReply[j] == static_cast<int32_t>(nReply);
    if (!bInUse)
      break;
  }
  if (nReply == pTracker->m_aryReplies.size())
    pTracker->m_aryReplies.emplace_back();
  pTracker->m_aryTryReply[i] = static_cast<int32_t>(nReply);
  KivReplyBuffer& buffer = pTracker->m_aryReplies[nReply];
  if (buffer.m_nSize != nSize) {
    buffer.m_pData.reset(new (std::nothrow) char[static_cast<size_t>(nSize)]);
    buffer.m_nSize = buffer.m_pData ? static_cast<size_t>(nSize) : 0;
    if (!buffer.m_pData)
      return false;
  }
  char* pBuffer = buffer.m_pData.get();
  pBuffer[0] = '\0';
  CKivHTTPPost& post = *pTracker->m_aryPosts[i];
  post.Term();
  post.SetLog(m_pLog);
  post.SetClient(m_pClient.get());
  post.SetNetSettings(pTracker->m_NetSettings);
  if (post.Init(sHost.c_str(), pTracker->m_sPath.c_str(), pTracker->m_nTimeOut + 1) != kKivHTTPReady)
    return false;  // the next step finds the post not initialised and counts the try as failed
  pTracker->m_sPreviousHost = pTracker->m_sCurrentHost;
  pTracker->m_bHasPreviousHost = pTracker->m_bHasCurrentHost;
  pTracker->m_sCurrentHost = post.GetHost();
  pTracker->m_bHasCurrentHost = true;
  return post.Post(pTracker->m_Body.data(), static_cast<uint32_t>(pTracker->m_Body.size()), pBuffer,
                   static_cast<uint32_t>(nSize)) == kKivHTTPPosted;
}

bool CKivServerPost::StepTracker(CKivServerPostTracker* pTracker, int64_t nNow, bool bQuit) {
  // Only the stepping thread writes a tracker's state while it is active, so it reads it without the lock.
  if (pTracker->m_nState == kKivTrackerRunning && !bQuit && !pTracker->m_bStepCancel)
    CheckReplies(pTracker);
  if (pTracker->m_nState == kKivTrackerRunning && pTracker->m_nTriesStarted >= pTracker->m_nTries &&
      !pTracker->AnyPostAlive()) {
    pTracker->TermPosts();
    SetState(pTracker, pTracker->m_bReplyFailed            ? kKivTrackerBadReply
                       : nNow > pTracker->m_nStartTime + 1 ? kKivTrackerFailed
                                                           : kKivTrackerFailedAtOnce);
  }
  if (pTracker->m_nState == kKivTrackerRunning && (bQuit || pTracker->m_bStepCancel || nNow > pTracker->m_nDeadline)) {
    pTracker->TermPosts();
    SetState(pTracker, kKivTrackerStopped);
  }
  if (!pTracker->AnyPostAlive())
    pTracker->m_nNextTryTime = nNow;
  if (pTracker->m_nState == kKivTrackerRunning && nNow >= pTracker->m_nNextTryTime &&
      pTracker->m_nTriesStarted < pTracker->m_nTries)
    return StartTry(pTracker, nNow);
  return false;
}

bool CKivServerPost::DoUpdateThread() {
  // The trackers active now: the caller's calls only add new ones at the head and never free or reuse an
  // active one, and only this step recycles them, so the list stays valid without the lock.
  std::vector<CKivServerPostTracker*> trackers;
  bool bQuit = false;
  const int64_t nNow = NowSeconds();
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_bInitialized)
      return false;
    bQuit = m_bQuit.load();
    for (CKivBaseListElem* p = m_Active.m_pFirst; p != nullptr; p = p->m_pNext) {
      auto* pTracker = static_cast<CKivServerPostTracker*>(p);
      pTracker->m_bStepCancel = pTracker->m_bCancel;
      trackers.push_back(pTracker);
    }
  }

  // The transfers move on without the lock: a step may take its time (a name lookup, a large reply).
  for (CKivServerPostTracker* pTracker : trackers) {
    uint32_t nMost = 0;
    for (int32_t i = 0; i < pTracker->m_nTriesStarted; ++i) {
      CKivHTTPPost& post = *pTracker->m_aryPosts[static_cast<size_t>(i)];
      if (post.IsInitialized())
        post.Update();
      const int32_t nStatus = post.GetStatus();
      if (KivHTTPStatusClass(nStatus) == 1 || nStatus == kKivHTTPDone)
        nMost = std::max(nMost, post.GetBytesRead());
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    pTracker->m_nProgress = nMost;
  }

  bool bStarted = false;
  for (CKivServerPostTracker* pTracker : trackers)
    bStarted = StepTracker(pTracker, nNow, bQuit) || bStarted;

  std::lock_guard<std::mutex> lock(m_Lock);
  CKivBaseListElem* p = m_Active.m_pFirst;
  while (p != nullptr) {
    CKivBaseListElem* pNext = p->m_pNext;
    auto* pTracker = static_cast<CKivServerPostTracker*>(p);
    if (pTracker->m_nState != kKivTrackerRunning && pTracker->m_nState != kKivTrackerFree && !pTracker->m_bHeld) {
      Unlink(m_Active, pTracker);
      m_Free.AddHead(pTracker);
      pTracker->FreeCopies();
      // A kept reply is as large as its download; one nobody took (a refused or failed download) goes now
      // rather than with the service.
      if (pTracker->m_nFlags & kKivPostKeepReply)
        pTracker->m_aryReplies.clear();
      pTracker->m_nState = kKivTrackerFree;
    }
    p = pNext;
  }
  return bStarted;
}

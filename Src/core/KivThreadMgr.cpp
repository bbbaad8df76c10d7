// Worker threads and their manager: stop requests, bounded waits, and letting go at shutdown.
#include "Src/core/KivThreadMgr.h"

#include <new>
#include <system_error>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivTime.h"

// Set by Kiv_StartThreadMgr only after the manager's Init succeeds. Reset to null by
// Kiv_StopThreadMgr after Term and delete.
CKivThreadMgr* g_ThreadMgr = nullptr;
KivLockRecord g_ThreadLock;

namespace {
// Guards the start and stop functions. A second start returns true without building another
// manager, and a stop without a start does nothing.
bool g_bThreadMgrStarted = false;
}  // namespace

// --- CKivThreadBase ------------------------------------------------------------------------------

CKivThreadBase::~CKivThreadBase() {
  // Stop is requested before Join so that a Run loop polling IsStopRequested can return and let
  // the join finish.
  RequestStop();
  Join();
}

const CKivString* CKivThreadBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivThreadBase);
}

void CKivThreadBase::Kill() {
  g_Log.Printf("CKivThreadBase::Kill : a thread cannot be ended by force here; it is left running\n");
}

bool CKivThreadBase::Start() {
  // A joinable handle means a thread was started and not yet joined, even if Run has already
  // returned. So a finished thread cannot be started again until Join has run.
  if (m_Thread.joinable())
    return false;
  m_bStopRequested.store(false);
  // Set before the thread exists, so IsRunning and the manager's counts see it as running from the
  // moment Start returns true. The lambda clears it when Run returns.
  m_bRunning.store(true);
  try {
    m_Thread = std::thread([this] {
      Run();
      m_bRunning.store(false);
    });
  } catch (const std::system_error&) {
    // std::thread's constructor throws system_error when no thread can be created. The flag set
    // above is undone so the object does not report a thread that never began.
    m_bRunning.store(false);
    g_Log.Printf("CKivThreadBase::Start : the thread could not be started\n");
    return false;
  }
  return true;
}

void CKivThreadBase::Join() {
  // The id check skips a join from the thread itself, since std::thread::join on the calling
  // thread throws instead of waiting.
  if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
    m_Thread.join();
}

// --- CKivThreadMgr -------------------------------------------------------------------------------

CKivThreadMgr::~CKivThreadMgr() {
  // Term runs at most once here; RemoveAll then empties whatever list is left.
  if (m_bInitialized)
    Term();
  m_Threads.RemoveAll();
}

const CKivString* CKivThreadMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivThreadMgr);
}

bool CKivThreadMgr::Init() {
  if (!m_bInitialized) {
    m_bLockInitialized = true;
    m_bInitialized = true;
  }
  return true;
}

int32_t CKivThreadMgr::GetCount() {
  if (!m_bInitialized)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return m_Threads.GetCount();
}

int32_t CKivThreadMgr::CountRunning() {
  if (!m_bInitialized)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  int32_t nRunning = 0;
  // The walk happens under the manager lock, so Add and Remove cannot change the list during it.
  // Each object in the list was put there by Add as a CKivThreadBase.
  for (CKivCollectionList::CElem* pElem = m_Threads.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    if (static_cast<CKivThreadBase*>(pElem->m_pObject)->IsRunning())
      ++nRunning;
  }
  return nRunning;
}

void CKivThreadMgr::Add(CKivThreadBase* pThread) {
  if (!m_bInitialized || pThread == nullptr)
    return;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  // When AddTail fails the thread is not marked, so IsHeldByMgr stays false for a thread the list
  // does not hold.
  if (!m_Threads.AddTail(pThread))
    return;
  // The flag is set under the thread's own lock, the same lock Term takes to clear it.
  std::lock_guard<std::recursive_mutex> threadLock(pThread->GetLock());
  pThread->SetHeldByMgr(true);
}

void CKivThreadMgr::Remove(CKivThreadBase* pThread) {
  if (!m_bInitialized || pThread == nullptr)
    return;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  m_Threads.Remove(pThread);
}

// bKill chooses Kill over RequestStop for running threads. Stopped threads are unlinked only with
// bRemoveStopped, so StopAll drops them at once while Kill leaves them for SweepStopped.
void CKivThreadMgr::SignalRunning(bool bKill, bool bRemoveStopped) {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  CKivCollectionList::CElem* pElem = m_Threads.GetHeadElem();
  while (pElem != nullptr) {
    CKivCollectionList::CElem* pNext = pElem->m_pNext;  // the element may go below
    CKivThreadBase* pThread = static_cast<CKivThreadBase*>(pElem->m_pObject);
    if (pThread->IsRunning()) {
      if (bKill)
        pThread->Kill();
      else
        pThread->RequestStop();
    } else if (bRemoveStopped) {
      m_Threads.UnlinkElem(pElem);
    }
    pElem = pNext;
  }
}

// Example: with three threads listed and one still running, this returns 1 and leaves only that
// one in the list.
int32_t CKivThreadMgr::SweepStopped() {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  int32_t nRunning = 0;
  CKivCollectionList::CElem* pElem = m_Threads.GetHeadElem();
  while (pElem != nullptr) {
    CKivCollectionList::CElem* pNext = pElem->m_pNext;
    if (static_cast<CKivThreadBase*>(pElem->m_pObject)->IsRunning())
      ++nRunning;
    else
      m_Threads.UnlinkElem(pElem);
    pElem = pNext;
  }
  return nRunning;
}

bool CKivThreadMgr::WaitUntilNoneRuns(int64_t nTimeoutMs) {
  // The lock is taken per poll only, so threads can still leave the list while we wait.
  const uint64_t nDeadline = nTimeoutMs > 0 ? GetSystemTimeMs() + static_cast<uint64_t>(nTimeoutMs) : 0;
  // Polls with a yield between tries. Example: nTimeoutMs 250 at clock 1000 sets a deadline of
  // 1250, and false comes back at the first poll past 1250 that still finds a thread running.
  while (CountRunning() > 0) {
    if (nTimeoutMs > 0 && GetSystemTimeMs() > nDeadline)
      return false;
    std::this_thread::yield();
  }
  return true;
}

bool CKivThreadMgr::StopAll(int64_t nTimeoutMs) {
  if (!m_bInitialized || CountRunning() == 0)
    return true;
  // Threads that had already stopped leave the list here, before the wait.
  SignalRunning(false, true);
  WaitUntilNoneRuns(nTimeoutMs);
  // The wait's result is not used. The sweep recounts and also removes threads that ended during
  // the wait, so the return value reflects the list after that removal.
  return SweepStopped() == 0;
}

bool CKivThreadMgr::Kill(int64_t nTimeoutMs) {
  if (!m_bInitialized || CountRunning() == 0)
    return true;
  SignalRunning(true, false);
  WaitUntilNoneRuns(nTimeoutMs);
  return SweepStopped() == 0;
}

void CKivThreadMgr::Term() {
  if (!m_bInitialized)
    return;
  // Kill runs only when StopAll left a thread running, so each phase waits at most
  // kThreadMgrTermTimeoutMs. Threads still running after both phases are logged and then let go
  // like the rest.
  if (GetCount() > 0 && !StopAll(kThreadMgrTermTimeoutMs) && !Kill(kThreadMgrTermTimeoutMs)) {
    g_Log.Printf("CKivThreadMgr::Term : %d thread(s) still running; let go without waiting\n", CountRunning());
  }
  {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Takes the head each time; Remove takes that thread out, so the loop ends when the list is
    // empty.
    while (CKivCollectionList::CElem* pElem = m_Threads.GetHeadElem()) {
      CKivThreadBase* pThread = static_cast<CKivThreadBase*>(pElem->m_pObject);
      // Our own reference keeps the thread alive until OnMgrRelease, even when the list held the last.
      pThread->AddRef();
      // OnMgrTerm runs while the thread is still listed. OnMgrRelease runs after it has left the
      // list and its held flag is cleared.
      pThread->OnMgrTerm();
      m_Threads.Remove(pThread);
      {
        std::lock_guard<std::recursive_mutex> threadLock(pThread->GetLock());
        pThread->SetHeldByMgr(false);
      }
      pThread->OnMgrRelease();
      // Drops the reference taken above, which may be the thread's last.
      pThread->Release();
    }
  }
  m_bLockInitialized = false;
  m_bInitialized = false;
}

// --- Start and stop ------------------------------------------------------------------------------

bool Kiv_StartThreadMgr() {
  if (g_bThreadMgrStarted)
    return true;
  g_ThreadLock.m_bInitialized.store(true);
  CKivThreadMgr* pMgr = new (std::nothrow) CKivThreadMgr();
  if (pMgr == nullptr)
    return false;
  if (!pMgr->Init()) {
    delete pMgr;
    return false;
  }
  g_ThreadMgr = pMgr;
  g_bThreadMgrStarted = true;
  return true;
}

void Kiv_StopThreadMgr() {
  if (!g_bThreadMgrStarted)
    return;
  if (g_ThreadMgr != nullptr) {
    g_ThreadMgr->Term();
    delete g_ThreadMgr;
    g_ThreadMgr = nullptr;
  }
  // The lock record is deleted only when it was marked initialised, which Kiv_StartThreadMgr does
  // before creating the manager.
  if (g_ThreadLock.m_bInitialized.load())
    DeleteLock(&g_ThreadLock);
  g_bThreadMgrStarted = false;
}

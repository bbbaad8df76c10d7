// The registry of worker threads, so the process can ask every worker to stop before it exits.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivMgr.h"

// Time each worker gets to stop on request at shutdown, and again after being asked to end by force.
inline constexpr int64_t kThreadMgrTermTimeoutMs = 250;

// A worker thread as the manager sees it. Start runs Run on a new thread; Run should return soon after
// IsStopRequested turns true. Threads are never ended by force: Kill can only report, since ending a
// thread that may hold a lock would leave that lock held forever.
class CKivThreadBase : public CKivObject {
public:
  CKivThreadBase() = default;
  // Asks the thread to stop and waits for it. A derived kind does the same in its own destructor
  // (RequestStop, Join), since Run must not outlive the part of the object it belongs to.
  ~CKivThreadBase() override;
  CKivThreadBase(const CKivThreadBase&) = delete;
  CKivThreadBase& operator=(const CKivThreadBase&) = delete;
  const CKivString* GetClassName() const override;

  // End the thread now. Here: log that it is left running (a derived kind may stop it harder but safely).
  virtual void Kill();
  virtual bool IsRunning() const { return m_bRunning.load(); }
  // Ask the thread to finish on its own.
  virtual void RequestStop() { m_bStopRequested.store(true); }
  // The manager is shutting down; called before the thread leaves its list.
  virtual void OnMgrTerm() {}
  // Called after the thread has left the manager's list.
  virtual void OnMgrRelease() {}

  // Starts Run on a new thread; false when one was started already or the thread could not start.
  bool Start();
  // Waits for the thread's end (nothing when none was started).
  void Join();
  bool IsStopRequested() const { return m_bStopRequested.load(); }

  std::recursive_mutex& GetLock() { return m_Lock; }
  // Set while the manager holds the thread; the manager clears it under the thread's lock.
  bool IsHeldByMgr() const { return m_bHeldByMgr; }
  void SetHeldByMgr(bool bHeld) { m_bHeldByMgr = bHeld; }

protected:
  // The thread's work.
  virtual void Run() = 0;

private:
  std::recursive_mutex m_Lock;
  bool m_bHeldByMgr = false;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bStopRequested{false};
  std::thread m_Thread;
};

class CKivThreadMgr : public CKivMgr {
public:
  CKivThreadMgr() = default;
  ~CKivThreadMgr() override;
  CKivThreadMgr(const CKivThreadMgr&) = delete;
  CKivThreadMgr& operator=(const CKivThreadMgr&) = delete;
  const CKivString* GetClassName() const override;

  // Asks the workers to stop (then to end), lets every one go, and drops the lock.
  void Term() override;
  // Always true.
  virtual bool Init();
  // Asks every running thread to stop and waits (0 or less: without a deadline); true when none runs.
  virtual bool StopAll(int64_t nTimeoutMs);
  // Asks every running thread to end now and waits the same way; true when none runs.
  virtual bool Kill(int64_t nTimeoutMs);
  virtual int32_t GetCount();
  virtual int32_t CountRunning();
  // Called by a thread itself; nothing happens while the manager is not initialised.
  virtual void Add(CKivThreadBase* pThread);
  virtual void Remove(CKivThreadBase* pThread);

  bool IsInitialized() const { return m_bInitialized; }

private:
  // Calls RequestStop (or Kill) on the running threads; stopped ones are removed when asked.
  void SignalRunning(bool bKill, bool bRemoveStopped);
  bool WaitUntilNoneRuns(int64_t nTimeoutMs);
  // Counts the running threads and removes the stopped ones.
  int32_t SweepStopped();

  bool m_bInitialized = false;
  bool m_bLockInitialized = false;
  std::recursive_mutex m_Lock;
  CKivCollectionList m_Threads;
};

// The one manager; null while stopped.
extern CKivThreadMgr* g_ThreadMgr;
// Set up by Kiv_StartThreadMgr and dropped by Kiv_StopThreadMgr; nothing else takes it.
extern KivLockRecord g_ThreadLock;

// Starts the manager (true when it runs already); false when it could not be created or set up.
bool Kiv_StartThreadMgr();
// Terminates and deletes the manager.
void Kiv_StopThreadMgr();

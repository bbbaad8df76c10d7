// The update manager's slow work, off the main thread: the local archives checked against the control file's
// digests, and a fetched archive checked and written. One job at a time; the main thread starts it and polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// How a fetched archive's job ended.
enum class UpdateStoreResult : int32_t {
  Stored,
  BadCrc,
  BadSha256,
  WriteFailed,
  Cancelled,
};

// One local archive to check: where it lies (the data folder first) and what the control file promises.
struct CUpdateLocalArchive {
  std::string sDataPath;
  std::string sExePath;
  int64_t nSize = 0;
  std::string sSha256;
};

// One fetched archive to check and write. The job owns the reply buffer: the bytes are held once.
struct CUpdateStoreJob {
  int32_t nNumber = 0;
  std::unique_ptr<char[]> pData;
  uint32_t nBytes = 0;
  uint32_t nCrc = 0;
  std::function<uint16_t(const void*, size_t)> pfnCrc16;
  std::string sSha256;
  std::string sPath;
};

class CUpdateWorker {
public:
  CUpdateWorker() = default;
  ~CUpdateWorker();
  CUpdateWorker(const CUpdateWorker&) = delete;
  CUpdateWorker& operator=(const CUpdateWorker&) = delete;

  // Checks the archives in order and stops at the first that is missing or differs from its size or digest;
  // such a file in the data folder is set aside as "<name>.bad" so that it is fetched again. False while
  // another job is not finished.
  bool StartCheckLocal(std::vector<CUpdateLocalArchive> archives);
  // Checks the bytes against the CRC and the digest and writes them atomically. False while busy.
  bool StartStore(CUpdateStoreJob job);

  // A job was started and its end not yet taken.
  bool IsBusy() const { return m_Thread.joinable(); }
  // The job has finished (its thread is about to end or has ended).
  bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
  // Archives checked good so far, from the first: final once IsDone.
  int32_t GetCheckedCount() const { return m_nChecked.load(std::memory_order_acquire); }
  // After IsDone: ends the job and answers how a store ended.
  UpdateStoreResult TakeStoreResult();
  // After IsDone: ends the job and answers the count of good archives.
  int32_t TakeCheckedCount();
  // Asks a running job to stop at its next piece, without waiting for it.
  void Cancel() { m_bCancel.store(true, std::memory_order_release); }
  // Cancels a running job and waits for its thread (shutdown only: a write in progress finishes first).
  void Stop();

private:
  bool Begin();
  void RunCheckLocal(std::vector<CUpdateLocalArchive> archives);
  void RunStore(CUpdateStoreJob job);
  static bool GoOn(void* pContext);

  std::thread m_Thread;
  std::atomic<bool> m_bDone{false};
  std::atomic<bool> m_bCancel{false};
  std::atomic<int32_t> m_nChecked{0};
  std::atomic<int32_t> m_nStoreResult{0};
};

// A few persistent threads that composite their own row bands of the target beside the calling thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class BandWorkers {
public:
  // nThreads counts the caller: nThreads - 1 workers are started, none when it is 1.
  explicit BandWorkers(int nThreads);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int GetThreadCount() const { return m_nWorkers + 1; }

  // Calls job(i) for every band i below nBands (at most the thread count), band 0 on the calling thread,
  // and returns once all are done. Bands must touch disjoint memory.
  template <class Job>
  void Run(int nBands, Job& job) {
    RunRaw(
        nBands, [](void* pJob, int nBand) { (*static_cast<Job*>(pJob))(nBand); }, &job);
  }

  // The frame's drawing is over: idle workers sleep at once instead of polling for a next draw that will not
  // come until the next frame.
  void Rest() { m_bResting.store(true, std::memory_order_relaxed); }

private:
  using JobFn = void (*)(void*, int);

  // One worker's mailbox: the caller writes the job while no one holds the band, frees the band, bumps the ticket.
  struct alignas(64) Slot {
    std::atomic<uint64_t> nTicket{0};
    std::atomic<bool> bClaimed{true};  // taken by the worker, or by the caller when the worker is late
    JobFn pfnJob = nullptr;
    void* pJob = nullptr;
  };

  void RunRaw(int nBands, JobFn pfnJob, void* pJob);
  void WorkerLoop(int nSlot);
  bool WaitForTicket(Slot& slot, uint64_t nSeen);

  int m_nWorkers = 0;
  std::unique_ptr<Slot[]> m_pSlots;
  std::atomic<int> m_nPending{0};
  std::atomic<int> m_nSleepers{0};
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bResting{false};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::thread> m_threads;
};

// The processors the calling thread may run on (its affinity mask), at least one.
int UsableProcessorCount();

// The compositor's thread count: the usable processor count capped at four, one where only one or two
// processors may be used, where banding only adds hand-over costs.
int DefaultCompositorThreads();

}  // namespace plat

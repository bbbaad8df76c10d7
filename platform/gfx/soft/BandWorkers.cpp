// A few persistent threads that composite their own row bands of the target beside the calling thread.
#include "platform/gfx/soft/BandWorkers.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

// Draws of a frame follow each other within microseconds, far sooner than a sleeping thread wakes, so an
// idle worker polls this long before it sleeps; once the frame is over (Rest) it sleeps at once.
constexpr auto kSpinTime = std::chrono::microseconds(50);
constexpr int kSpinsPerClockRead = 64;
constexpr int kPauseSpins = 1024;
// The caller waits only for bands a worker has started, which end soon.
constexpr int kCallerSpins = 1024;
constexpr int kMaxThreads = 4;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

BandWorkers::BandWorkers(int nThreads) : m_nWorkers(std::max(nThreads, 1) - 1) {
  m_pSlots = std::make_unique<Slot[]>(static_cast<size_t>(m_nWorkers));
  m_threads.reserve(static_cast<size_t>(m_nWorkers));
  for (int i = 0; i < m_nWorkers; ++i)
    m_threads.emplace_back([this, i] { WorkerLoop(i); });
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop.store(true);
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads)
    thread.join();
}

void BandWorkers::RunRaw(int nBands, JobFn pfnJob, void* pJob) {
  nBands = std::clamp(nBands, 1, m_nWorkers + 1);
  m_bResting.store(false, std::memory_order_relaxed);
  m_nPending.store(nBands - 1);
  for (int i = 1; i < nBands; ++i) {
    Slot& slot = m_pSlots[static_cast<size_t>(i - 1)];
    slot.pfnJob = pfnJob;
    slot.pJob = pJob;
    slot.bClaimed.store(false, std::memory_order_release);
    slot.nTicket.fetch_add(1);
  }
  // A worker counts itself a sleeper before its last look at the ticket, so one of the two sees the other.
  if (nBands > 1 && m_nSleepers.load() != 0) {
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_wake.notify_all();
  }
  pfnJob(pJob, 0);
  // Bands no worker has started yet are drawn here, so a worker the system has not scheduled holds nothing up.
  for (int i = 1; i < nBands; ++i) {
    if (!m_pSlots[static_cast<size_t>(i - 1)].bClaimed.exchange(true, std::memory_order_acq_rel)) {
      pfnJob(pJob, i);
      m_nPending.fetch_sub(1, std::memory_order_acq_rel);
    }
  }
  for (int nSpins = 0; m_nPending.load(std::memory_order_acquire) != 0; ++nSpins) {
    if (nSpins < kCallerSpins)
      CpuRelax();
    else
      std::this_thread::yield();
  }
}

bool BandWorkers::WaitForTicket(Slot& slot, uint64_t nSeen) {
  auto deadline = std::chrono::steady_clock::now() + kSpinTime;
  for (int nSpins = 1;; ++nSpins) {
    if (slot.nTicket.load(std::memory_order_acquire) != nSeen)
      return true;
    if (m_bStop.load(std::memory_order_relaxed))
      return false;
    if (m_bResting.load(std::memory_order_relaxed))
      break;
    if (nSpins < kPauseSpins)
      CpuRelax();
    else
      std::this_thread::yield();  // leaves the processor to any thread with work, ours or another program's
    if (nSpins % kSpinsPerClockRead == 0 && std::chrono::steady_clock::now() >= deadline)
      break;
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  m_nSleepers.fetch_add(1);
  m_wake.wait(lock, [&] { return slot.nTicket.load() != nSeen || m_bStop.load(); });
  m_nSleepers.fetch_sub(1);
  return slot.nTicket.load() != nSeen;
}

void BandWorkers::WorkerLoop(int nSlot) {
  Slot& slot = m_pSlots[static_cast<size_t>(nSlot)];
  uint64_t nSeen = 0;
  while (WaitForTicket(slot, nSeen)) {
    nSeen = slot.nTicket.load(std::memory_order_acquire);
    // The caller may have drawn this band itself already; a stale wake may find the next run's band, which is
    // as good.
    if (!slot.bClaimed.exchange(true, std::memory_order_acq_rel)) {
      slot.pfnJob(slot.pJob, nSlot + 1);
      m_nPending.fetch_sub(1, std::memory_order_acq_rel);
    }
  }
}

int UsableProcessorCount() {
#if defined(__linux__)
  // The processors this thread may run on (taskset, cgroups), not all the machine has.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0) {
    const int nAllowed = CPU_COUNT(&cpus);
    if (nAllowed > 0)
      return nAllowed;
  }
#endif
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int DefaultCompositorThreads() {
  const int nCores = UsableProcessorCount();
  if (nCores <= 2)
    return 1;
  return std::min(nCores, kMaxThreads);
}

}  // namespace plat

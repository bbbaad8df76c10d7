// The system clock over POSIX clocks.
#include "platform/os/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace plat {
namespace {

class SystemClock final : public Clock {
public:
  uint32_t GetTickMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The 64-bit millisecond count is cut to 32 bits, so the tick wraps about every 49.7 days
    // (2^32 ms).
    const uint64_t nMs = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(nMs);
  }

  uint64_t GetWallTime100ns() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Seconds are moved to the 1601 epoch, then scaled to 100 ns units: Unix time 0 gives
    // 11644473600 * 10^7 = 116444736000000000.
    return (static_cast<uint64_t>(ts.tv_sec) + kEpochDelta1601Seconds) * 10000000ULL +
           static_cast<uint64_t>(ts.tv_nsec) / 100u;
  }

  void SleepMs(uint32_t nMs) override {
    if (nMs == 0) {  // Sleep(0) gives up the rest of the time slice
      sched_yield();
      return;
    }
    timespec ts{static_cast<time_t>(nMs / 1000u), static_cast<long>(nMs % 1000u) * 1000000L};
    // nanosleep writes the time left back into ts, so a sleep a signal cuts short resumes for only
    // the remainder; any other error ends the sleep.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

SystemClock g_SystemClock;
Clock* g_pClock = nullptr;

}  // namespace

Clock& GetSystemClock() { return g_SystemClock; }
// With no clock installed the system clock is used; the installed clock is only pointed to, not
// owned.
Clock& GetClock() { return g_pClock ? *g_pClock : g_SystemClock; }
void SetClock(Clock* pClock) { g_pClock = pClock; }

}  // namespace plat

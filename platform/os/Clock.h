// Monotonic and wall clocks and sleeping, behind one replaceable clock so tests can fake time.
#pragma once

#include <cstdint>

namespace plat {

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps around at 2^32 like a multimedia timer.
  virtual uint32_t GetTickMs() = 0;
  // UTC as 100-nanosecond units since 1 January 1601.
  virtual uint64_t GetWallTime100ns() = 0;
  virtual void SleepMs(uint32_t nMs) = 0;
};

// The clock the whole program reads. Tests install a fake; null restores the system clock.
Clock& GetClock();
void SetClock(Clock* pClock);

// The system clock, for whoever needs it explicitly.
Clock& GetSystemClock();

inline uint32_t GetTickMs() { return GetClock().GetTickMs(); }
inline uint64_t GetWallTime100ns() { return GetClock().GetWallTime100ns(); }
inline void SleepMs(uint32_t nMs) { GetClock().SleepMs(nMs); }

// Seconds between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kEpochDelta1601Seconds = 11644473600ULL;

}  // namespace plat

// Clock helpers read through platform/os/Clock.h so that tests can fake time.
#include "Src/core/KivTime.h"

#include "platform/os/Clock.h"

uint64_t GetSystemTime100ns() {
  const uint64_t nWall = plat::GetWallTime100ns();
  return nWall != 0 ? nWall : plat::GetTickMs();
}

uint64_t GetSystemTimeSeconds() {
  return GetSystemTime100ns() / kKiv100nsPerSecond;
}

uint64_t GetSystemTimeMs() {
  return GetSystemTime100ns() / kKiv100nsPerMs;
}

void DelayMs(int64_t nMs) {
  if (nMs <= 0)
    return;
  const uint32_t nStart = plat::GetTickMs();
  // The elapsed count is kept in 64 bits so that delays longer than the 32-bit tick period still end.
  uint64_t nElapsed = 0;
  uint32_t nLast = nStart;
  while (nElapsed < static_cast<uint64_t>(nMs)) {
    // Sleep for what is left rather than spin: the thread gives its core back while it waits.
    const uint64_t nLeft = static_cast<uint64_t>(nMs) - nElapsed;
    plat::SleepMs(static_cast<uint32_t>(nLeft < 0x7fffffffu ? nLeft : 0x7fffffffu));
    const uint32_t nNow = plat::GetTickMs();
    nElapsed += static_cast<uint32_t>(nNow - nLast);
    nLast = nNow;
  }
}

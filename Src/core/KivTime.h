// Clock helpers over the platform clocks: wall time in 1601-based units and a sleeping delay.
#pragma once

#include <cstdint>

inline constexpr uint64_t kKiv100nsPerSecond = 10000000ULL;
inline constexpr uint64_t kKiv100nsPerMs = 10000ULL;

// The current UTC time as 100-nanosecond units since 1 January 1601. When the platform has no wall
// time (it answers 0) the millisecond tick count stands in for it.
uint64_t GetSystemTime100ns();
// The same in whole seconds and in milliseconds.
uint64_t GetSystemTimeSeconds();
uint64_t GetSystemTimeMs();

// Sleeps until nMs milliseconds have passed on the tick clock. Elapsed time is
// measured by unsigned difference, so the tick counter's wrap-around does not matter. Negative: no wait.
void DelayMs(int64_t nMs);

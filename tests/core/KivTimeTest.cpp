// Clock helpers: wall time units, and a busy delay that survives the tick counter's wrap-around.
#include <gtest/gtest.h>

#include <chrono>

#include "Src/core/KivTime.h"
#include "tests/support/FakeClock.h"

namespace {

TEST(KivTimeTest, WallTimeComesFromThePlatformClockInEachUnit) {
  // The second argument is a wall time in 100 ns units; seconds divide it by 10,000,000
  // (13300000001) and milliseconds by 10,000 (13300000001234).
  kivtest::FakeClock clock(500, 133000000012345678ULL);
  EXPECT_EQ(GetSystemTime100ns(), 133000000012345678ULL);
  EXPECT_EQ(GetSystemTimeSeconds(), 13300000001ULL);
  EXPECT_EQ(GetSystemTimeMs(), 13300000001234ULL);
}

TEST(KivTimeTest, MissingWallTimeFallsBackToTheTickCount) {
  // With a wall time of 0, the tick count 123456 is returned as the 100 ns value, so milliseconds
  // become 123456 / 10,000 = 12.
  kivtest::FakeClock clock(123456, 0);
  EXPECT_EQ(GetSystemTime100ns(), 123456u);
  EXPECT_EQ(GetSystemTimeMs(), 12u);
}

// A tick clock that moves one millisecond each time it is read.
class SteppingClock final : public plat::Clock {
public:
  // Installs itself as the process clock for its lifetime, so only one may exist at a time.
  explicit SteppingClock(uint32_t nStart) : m_nTick(nStart) { plat::SetClock(this); }
  ~SteppingClock() override { plat::SetClock(nullptr); }
  uint32_t GetTickMs() override { return m_nTick++; }
  uint64_t GetWallTime100ns() override { return 0; }
  void SleepMs(uint32_t) override { ++m_nSleeps; }
  uint32_t m_nTick;
  int m_nSleeps = 0;
};

TEST(KivTimeTest, DelayMeasuresElapsedTimeAcrossTheWrapAndSleeps) {
  // Starting 16 ms before the 32-bit wrap, a 40 ms delay must end near tick 0x18 (16 + 24).
  SteppingClock clock(0xfffffff0u);
  DelayMs(40);
  EXPECT_GE(clock.m_nTick, 0x18u);
  EXPECT_LT(clock.m_nTick, 0x40u) << "the delay ends shortly after the wrap, not 2^32 ms later";
  EXPECT_GT(clock.m_nSleeps, 0) << "the delay sleeps instead of spinning";
  const int nSleepsBefore = clock.m_nSleeps;
  const uint32_t nBefore = clock.m_nTick;
  // Neither call may read the clock or sleep.
  DelayMs(-5);
  DelayMs(0);
  EXPECT_EQ(clock.m_nTick, nBefore) << "no wait for zero or negative counts";
  EXPECT_EQ(clock.m_nSleeps, nSleepsBefore);
}

TEST(KivTimeTest, DelayOnTheRealClockWaitsAtLeastTheCount) {
  const auto start = std::chrono::steady_clock::now();
  DelayMs(15);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(14));
}

}  // namespace

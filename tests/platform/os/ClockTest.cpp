// Clocks: the system clock's units, and the fake clock that tests install.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/os/Clock.h"
#include "tests/support/FakeClock.h"

namespace {

// Dividing by 10,000,000 turns 100 ns units into seconds, and subtracting kEpochDelta1601Seconds
// shifts the count to Unix seconds; a two-second band absorbs the moment between the two reads.
TEST(ClockTest, WallTimeCountsHundredNanosecondsSince1601) {
  const uint64_t n100ns = plat::GetSystemClock().GetWallTime100ns();
  const uint64_t nUnixSeconds = n100ns / 10000000ULL - plat::kEpochDelta1601Seconds;
  const uint64_t nNow = static_cast<uint64_t>(std::time(nullptr));
  EXPECT_LE(nUnixSeconds > nNow ? nUnixSeconds - nNow : nNow - nUnixSeconds, 2u);
}

TEST(ClockTest, SystemTickAdvancesWithSleep) {
  plat::Clock& clock = plat::GetSystemClock();
  const uint32_t nStart = clock.GetTickMs();
  clock.SleepMs(20);
  const uint32_t nElapsed = clock.GetTickMs() - nStart;  // unsigned difference survives the wrap
  EXPECT_GE(nElapsed, 19u);
  EXPECT_LT(nElapsed, 5000u);
}

TEST(ClockTest, FakeClockReplacesTheProgramClockAndWraps) {
  {
    // Starting 16 ms below the 32-bit top, a 0x20 ms sleep wraps the tick to 0x10, and unsigned
    // subtraction still gives back 0x20.
    kivtest::FakeClock fake(0xFFFFFFF0u);
    EXPECT_EQ(plat::GetTickMs(), 0xFFFFFFF0u);
    plat::SleepMs(0x20);
    EXPECT_EQ(plat::GetTickMs(), 0x10u);
    EXPECT_EQ(plat::GetTickMs() - 0xFFFFFFF0u, 0x20u);
    EXPECT_EQ(fake.GetSleepCalls(), 1u);
    const uint64_t nWall = plat::GetWallTime100ns();
    // The wall clock moves with the fake clock: 5 ms is 50,000 units of 100 ns.
    fake.Advance(5);
    EXPECT_EQ(plat::GetWallTime100ns() - nWall, 50000u);
  }
  // Leaving the scope makes the system clock the program clock again.
  EXPECT_EQ(&plat::GetClock(), &plat::GetSystemClock());
}

}  // namespace

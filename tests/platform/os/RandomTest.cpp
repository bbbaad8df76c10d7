// The program-wide generator gives the same sequence for the same seed.
#include <gtest/gtest.h>

#include "platform/os/Random.h"

namespace {

TEST(RandomTest, SeedOneGivesTheKnownSequence) {
  // Seeding with 1 must always restart the generator at this fixed sequence.
  plat::SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int nValue : expected)
    EXPECT_EQ(plat::Random(), nValue);
}

TEST(RandomTest, StateRoundTripsAndDrawsStayInRange) {
  plat::SeedRandom(0xdeadbeef);
  for (int i = 0; i < 1000; ++i) {
    const int n = plat::Random();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, plat::kRandMax);
  }
  // The whole state is one 32-bit word; restoring it after a draw makes the following draw repeat.
  const uint32_t nState = plat::GetRandomState();
  const int nNext = plat::Random();
  plat::SetRandomState(nState);
  EXPECT_EQ(plat::Random(), nNext);
}

}  // namespace

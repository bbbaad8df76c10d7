// Random helpers: ranges without overflow, percentages, and the picker that never repeats before a reset.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "Src/core/KivRandom.h"
#include "platform/os/Random.h"

namespace {

TEST(KivRandomTest, RangeStaysWithinItsBoundsEvenForHugeSpans) {
  struct Case {
    int32_t nLow, nHigh;
  };
  // The spans include a single value, both ends of the int32 range, and one span of about four
  // billion that does not fit in int32.
  const Case cases[] = {
      {5, 5}, {0, 1}, {-3, 3}, {-2000000000, 2000000000}, {INT_MIN, INT_MIN + 10}, {INT_MAX - 3, INT_MAX}};
  // A fixed seed keeps any failing draw reproducible.
  plat::SeedRandom(12345);
  for (const Case& c : cases)
    for (int i = 0; i < 500; ++i) {
      const int32_t v = RandomRange(c.nLow, c.nHigh);
      ASSERT_GE(v, c.nLow);
      ASSERT_LE(v, c.nHigh);
    }
}

TEST(KivRandomTest, RangeDrawsFromTheProgramGenerator) {
  plat::SeedRandom(99);
  const int r1 = plat::Random();
  const int r2 = plat::Random();
  plat::SeedRandom(99);
  // Reseeding with 99 replays the same sequence. The first call uses the first draw with a span of
  // 21, giving -10 + r1 % 21.
  EXPECT_EQ(RandomRange(-10, 10), -10 + r1 % 21);
  // The whole 32-bit range: an odd draw gives the low bound, an even one the high bound.
  EXPECT_EQ(RandomRange(INT_MIN, INT_MAX), (r2 & 1) ? INT_MIN : INT_MAX);
}

TEST(KivRandomTest, PercentZeroIsNeverAndHundredIsAlways) {
  plat::SeedRandom(7);
  for (int i = 0; i < 1000; ++i) {
    // Over 1000 draws, 0 percent never succeeds and 100 percent always does.
    ASSERT_FALSE(RandomPercent(0));
    ASSERT_TRUE(RandomPercent(100));
  }
}

TEST(KivRandomTest, PickerRefusesRangesItCannotHold) {
  KivRandomPicker picker{};
  // A picker accepts at most 4096 values. One more is refused, and so are reversed bounds and the
  // full int range.
  EXPECT_TRUE(InitRandomPicker(&picker, 1, 4096));
  EXPECT_EQ(picker.m_nCount, 4096);
  EXPECT_FALSE(InitRandomPicker(&picker, 1, 4097));
  EXPECT_FALSE(InitRandomPicker(&picker, 5, 4));
  EXPECT_FALSE(InitRandomPicker(&picker, INT_MIN, INT_MAX));
  EXPECT_EQ(picker.m_nCount, 4096) << "a refused range leaves the picker alone";
}

TEST(KivRandomTest, PickerGivesEveryValueOnceThenFallbackOrAFreshRound) {
  plat::SeedRandom(3);
  KivRandomPicker picker{};
  ASSERT_TRUE(InitRandomPicker(&picker, 1, 3));
  std::set<int32_t> seen;
  for (int i = 0; i < 3; ++i)
    seen.insert(PickRandomUnused(&picker, -1, false));
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
  // Once every value in the round is used, a call without reset returns the fallback.
  EXPECT_EQ(PickRandomUnused(&picker, -1, false), -1);
  // With reset requested, an exhausted picker starts a fresh round and returns one value from it.
  const int32_t v = PickRandomUnused(&picker, -1, true);
  EXPECT_TRUE(v >= 1 && v <= 3);
  // After the reset the round starts again: two more picks finish it with the two other values.
  std::set<int32_t> round{v, PickRandomUnused(&picker, -1, false), PickRandomUnused(&picker, -1, false)};
  EXPECT_EQ(round, (std::set<int32_t>{1, 2, 3}));

  KivRandomPicker blank{};
  EXPECT_EQ(PickRandomUnused(&blank, 42, true), 42) << "an unset picker answers the fallback";
}

TEST(KivRandomTest, PickerOverAFullTableNeverRepeats) {
  plat::SeedRandom(11);
  KivRandomPicker picker{};
  // -2048 through 2047 is 4096 values, which fills the picker exactly.
  ASSERT_TRUE(InitRandomPicker(&picker, -2048, 2047));
  std::set<int32_t> seen;
  for (int i = 0; i < kKivRandomPickerMax; ++i)
    seen.insert(PickRandomUnused(&picker, INT_MIN, false));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kKivRandomPickerMax));
  EXPECT_EQ(*seen.begin(), -2048);
  EXPECT_EQ(*seen.rbegin(), 2047);
}

}  // namespace

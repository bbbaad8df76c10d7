// Easing: the ends of every curve, known values, and the in/out and in-out symmetries.
#include "Src/core/KivEasing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The curve runs from 10 to 90, a change of 80, over 1000 ms, so a share s of the change is
// expected at 10 + s * 80; a share of 0.25 gives 30.
constexpr double kFrom = 10.0;
constexpr double kTo = 90.0;
constexpr double kChange = kTo - kFrom;
constexpr int64_t kDuration = 1000;

class EaseEveryType : public ::testing::TestWithParam<int32_t> {};

// At or before elapsed 0 the value is from and the done flag keeps its old value. Inside the span
// the flag is cleared to false. At or past the duration the value is exactly to and the flag is
// set.
TEST_P(EaseEveryType, EndsAreExactAndDoneFollowsTheEnd) {
  const int32_t nType = GetParam();
  bool bDone = true;
  EXPECT_EQ(EvaluateEase(0, kDuration, kFrom, kTo, &bDone, nType), kFrom);
  EXPECT_TRUE(bDone) << "elapsed 0 leaves the flag alone";
  bDone = true;
  // Negative elapsed is held at the start like 0 rather than extended backwards.
  EXPECT_EQ(EvaluateEase(-50, kDuration, kFrom, kTo, &bDone, nType), kFrom);
  EXPECT_TRUE(bDone);

  bDone = true;
  // 1000 / 3 truncates to 333, a point inside the span; only finiteness is checked because each
  // curve has its own value there.
  const double dMid = EvaluateEase(kDuration / 3, kDuration, kFrom, kTo, &bDone, nType);
  EXPECT_FALSE(bDone);
  EXPECT_TRUE(std::isfinite(dMid));

  bDone = false;
  EXPECT_EQ(EvaluateEase(kDuration, kDuration, kFrom, kTo, &bDone, nType), kTo);
  EXPECT_TRUE(bDone);
  bDone = false;
  EXPECT_EQ(EvaluateEase(kDuration + 5, kDuration, kFrom, kTo, &bDone, nType), kTo);
  EXPECT_TRUE(bDone);
  // A null done pointer is accepted.
  EXPECT_EQ(EvaluateEase(kDuration, kDuration, kFrom, kTo, nullptr, nType), kTo);
}

TEST_P(EaseEveryType, CurveStaysCloseToItsEnds) {
  // Every curve starts near from and finishes near to; a slip in a formula's constant throws it far off.
  const int32_t nType = GetParam();
  // The tolerance is 5% of the change, 4.0, so at 1 of 100000 ms the value must lie in 6 to 14,
  // and at 99999 ms in 86 to 94.
  EXPECT_NEAR(EvaluateEase(1, 100000, kFrom, kTo, nullptr, nType), kFrom, 0.05 * kChange);
  EXPECT_NEAR(EvaluateEase(99999, 100000, kFrom, kTo, nullptr, nType), kTo, 0.05 * kChange);
}

// Range excludes its end, so the suite covers types 0 to kEaseTypeCount - 1.
INSTANTIATE_TEST_SUITE_P(AllTypes, EaseEveryType, ::testing::Range(0, static_cast<int32_t>(kEaseTypeCount)));

// The expected value is kFrom + share * 80, and the tolerance is scaled by the same change of 80.
struct KnownValue {
  int32_t nType;
  int64_t nElapsed;
  double dExpectedShare;  // of the change, added to from
  double dTolerance;
};

TEST(KivEasingTest, KnownValues) {
  // At half time QuadIn gives a 0.25 share, 30; QuadOut gives 0.75, 70; BounceOut gives 0.765625,
  // 71.25. The linear row and the type 3 row tie the share to the elapsed fraction.
  const KnownValue kCases[] = {
      {kEaseLinear, 500, 0.5, 1e-12},
      {3, 250, 0.25, 1e-12},
      {kEaseQuadIn, 500, 0.25, 1e-12},
      {kEaseQuadOut, 500, 0.75, 1e-12},
      {kEaseBackIn, 200, -0.04645, 1e-5},  // dips below the start early on
      {kEaseBounceOut, 500, 0.765625, 1e-6},
      // The last bounce arc: w between 2.5 / 2.75 and 1.
      {kEaseBounceOut, 950, 7.5625 * (0.95 - 0.95454544) * (0.95 - 0.95454544) + 0.984375, 1e-6},
      {kEaseSineOut, 500, std::sin(M_PI / 4), 1e-12},
      {kEaseExpoIn, 500, std::pow(2.0, -5.0), 1e-12},
      {kEaseCircOut, 500, std::sqrt(0.75), 1e-12},
  };
  for (const KnownValue& c : kCases) {
    EXPECT_NEAR(EvaluateEase(c.nElapsed, kDuration, kFrom, kTo, nullptr, c.nType), kFrom + c.dExpectedShare * kChange,
                c.dTolerance * kChange)
        << "type " << c.nType << " at " << c.nElapsed;
  }
}

TEST(KivEasingTest, InOutCurvesPassTheMidpointAtHalfTime) {
  // Each listed type must reach 50, the mean of 10 and 90, at 500 of 1000 ms, within 1e-9.
  for (int32_t nType : {6, 9, 12, 15, 18, 21, 24, 27, 30, 33}) {
    EXPECT_NEAR(EvaluateEase(500, kDuration, kFrom, kTo, nullptr, nType), (kFrom + kTo) / 2.0, 1e-9)
        << "type " << nType;
  }
}

TEST(KivEasingTest, OutCurvesMirrorTheirInCurves) {
  // out(t) = from + to - in(d - t): the pair shares one shape, so a sign slip in either breaks this.
  const int32_t kPairs[][2] = {{4, 5},   {7, 8},   {10, 11}, {13, 14}, {16, 17},
                               {19, 20}, {22, 23}, {25, 26}, {28, 29}, {31, 32}};
  for (const auto& pair : kPairs) {
    // The sample times lie off-centre and near both ends; at 500 alone the check would only test
    // the midpoint.
    for (int64_t t : {37, 250, 400, 640, 901}) {
      const double dIn = EvaluateEase(t, kDuration, kFrom, kTo, nullptr, pair[0]);
      const double dOut = EvaluateEase(kDuration - t, kDuration, kFrom, kTo, nullptr, pair[1]);
      EXPECT_NEAR(dIn + dOut, kFrom + kTo, 1e-6) << "types " << pair[0] << "/" << pair[1] << " at " << t;
    }
  }
}

// Unknown types still answer from at 0 and to at the duration, so the ends do not depend on the
// type. Inside the span they give 0.0, not a value between the ends.
TEST(KivEasingTest, UnknownTypeGivesZeroInsideOnly) {
  for (int32_t nType : {34, -1, 1000}) {
    EXPECT_EQ(EvaluateEase(500, kDuration, kFrom, kTo, nullptr, nType), 0.0);
    EXPECT_EQ(EvaluateEase(0, kDuration, kFrom, kTo, nullptr, nType), kFrom);
    EXPECT_EQ(EvaluateEase(kDuration, kDuration, kFrom, kTo, nullptr, nType), kTo);
  }
}

TEST(KivEasingTest, StartTimeFormsAndTheEaseObject) {
  bool bDone = false;
  // EaseValueAt takes the start time and then the current time. 2500 - 2000 is 500 ms, a quarter
  // share on QuadIn, so the value is 10 + 20 = 30.
  EXPECT_DOUBLE_EQ(EaseValueAt(2000, 2500, kDuration, &bDone, kFrom, kTo, kEaseQuadIn), kFrom + kChange / 4);
  EXPECT_FALSE(bDone);
  // Times far apart hold at the ends instead of wrapping around.
  EXPECT_EQ(EaseValueAt(INT64_MIN, INT64_MAX, kDuration, &bDone, kFrom, kTo, kEaseLinear), kTo);
  // With the order reversed, the current time lies far before the start and holds at from; this
  // call also passes a null flag.
  EXPECT_EQ(EaseValueAt(INT64_MAX, INT64_MIN, kDuration, nullptr, kFrom, kTo, kEaseLinear), kFrom);

  // The ease starts at 5000 and lasts 1000 ms. ValueAt(5500) is 500 ms in, and QuadOut's 0.75
  // share gives 70. 7000 is past the end, so it gives to and sets m_bDone.
  CKivEase ease(kEaseQuadOut, kFrom, kTo, 5000, kDuration);
  EXPECT_DOUBLE_EQ(ease.ValueAt(5500), kFrom + 0.75 * kChange);
  EXPECT_FALSE(ease.m_bDone);
  EXPECT_EQ(ease.ValueAt(7000), kTo);
  EXPECT_TRUE(ease.m_bDone);
}

}  // namespace

// Bouncing fall: impacts, the energy kept at each, the resting segment and segment boundaries.
#include "Src/core/KivFuncSimpVerticalBounce.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KivFuncSimpVerticalBounceTest, BouncesTwiceThenRests) {
  CKivFuncSimpVerticalBounce bounce;
  // From y 0 at 0.4 s: 0 - 400 c - 400 c^2 = -300 hits the floor at exactly c = 0.5 s.
  ASSERT_TRUE(bounce.Init(400, 0, -300));
  ASSERT_EQ(bounce.GetSegmentCount(), 4);
  EXPECT_DOUBLE_EQ(bounce.GetSegment(1).m_dStart, 0.9);
  // The impact speed 800 comes back as 800 sqrt(0.004).
  EXPECT_NEAR(bounce.GetSegment(1).m_dVy, 800 * std::sqrt(0.004), 1e-9);
  EXPECT_NEAR(bounce.GetSegment(2).m_dVy, bounce.GetSegment(1).m_dVy * std::sqrt(0.004), 1e-9);
  const SKivBounceSegment& rest = bounce.GetSegment(3);
  EXPECT_EQ(rest.m_dVy, 0.0);
  EXPECT_EQ(rest.m_dAy, 0.0);
  EXPECT_EQ(rest.m_dY0, -300.0);
  EXPECT_EQ(rest.m_dMass, 150.0);

  const struct {
    int32_t tMs, nX, nY;
  } kPath[] = {
      {0, 512, 0},       // before the start: where it begins
      {400, 512, 0},     // at the start
      {650, 512, -125},  // falling: -100 - 25
      {950, 512, -298},  // first rebound: -300 + 2.53 - 1
      {60000, 512, -300},
  };
  for (const auto& at : kPath) {
    int32_t nX = 0, nY = 0;
    ASSERT_TRUE(bounce.ComputeInt(at.tMs, &nX, &nY));
    EXPECT_EQ(nX, at.nX) << at.tMs;
    EXPECT_EQ(nY, at.nY) << at.tMs;
  }
}

TEST(KivFuncSimpVerticalBounceTest, SegmentBoundaries) {
  CKivFuncSimpVerticalBounce bounce;
  ASSERT_TRUE(bounce.Init(400, 0, -300));
  EXPECT_EQ(bounce.GetSegmentAt(399), 0);
  EXPECT_EQ(bounce.GetSegmentAt(400), 1);
  EXPECT_EQ(bounce.GetSegmentAt(899), 1);
  EXPECT_EQ(bounce.GetSegmentAt(900), 2);  // a segment counts from its own start
  EXPECT_EQ(bounce.GetSegmentAt(100000), 4);
  // Exactly at the impact the falling segment is still the one used: it reaches the floor there.
  int32_t nX = 0, nY = 0;
  ASSERT_TRUE(bounce.ComputeInt(900, &nX, &nY));
  EXPECT_EQ(nY, -300);
}

TEST(KivFuncSimpVerticalBounceTest, NoFloorBelowMeansOneSegment) {
  CKivFuncSimpVerticalBounce bounce;
  int32_t nX = 0, nY = 0;
  EXPECT_FALSE(bounce.ComputeInt(0, &nX, &nY));  // not set up
  ASSERT_TRUE(bounce.Init(0, -1000, 0));         // starts below a floor it can never reach
  EXPECT_EQ(bounce.GetSegmentCount(), 1);
  ASSERT_TRUE(bounce.ComputeInt(1000, &nX, &nY));
  EXPECT_EQ(nY, -1800);
}

}  // namespace

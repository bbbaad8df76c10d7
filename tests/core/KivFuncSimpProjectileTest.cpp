// Projectile arc: apex, ends, the start offset, the flipped kind and refused set-ups.
#include "Src/core/KivFuncSimpProjectile.h"

#include <gtest/gtest.h>

namespace {

// Pairs a time in ms with the integer position expected at that time.
struct At {
  int32_t tMs;
  int32_t nX;
  int32_t nY;
};

// Checks ComputeInt at each time; positions come back truncated to integers.
void ExpectPath(CKivFuncBaseTXY& curve, std::initializer_list<At> points) {
  for (const At& at : points) {
    int32_t nX = 0, nY = 0;
    ASSERT_TRUE(curve.ComputeInt(at.tMs, &nX, &nY)) << at.tMs;
    EXPECT_EQ(nX, at.nX) << "x at " << at.tMs;
    EXPECT_EQ(nY, at.nY) << "y at " << at.tMs;
  }
}

TEST(KivFuncSimpProjectileTest, LevelFlightPeaksHalfway) {
  CKivFuncSimpProjectile arc;
  // Init takes start time, x0, y0, x1, y1, duration in ms, height and starting x. With level ends
  // the apex falls at half of the 2000 ms, 1.0 s.
  ASSERT_TRUE(arc.Init(0, 0, 100, 200, 100, 2000, 50, 0));
  EXPECT_DOUBLE_EQ(arc.GetApexTime(), 1.0);
  // At 500 ms y is 137, the parabola's 137.5 truncated. Times before the start hold at the first
  // end, and times past the end hold at the last.
  ExpectPath(arc, {{-1, 0, 100},
                   {0, 0, 100},
                   {500, 50, 137},
                   {1000, 100, 150},
                   {1999, 199, 100},
                   {2000, 200, 100},
                   {99999, 200, 100}});

  double x = 0, y = 0;  // the double form truncates t and converts
  // EvalDouble drops the fraction of 1000.9 ms, so it gives the apex exactly.
  ASSERT_TRUE(arc.EvalDouble(1000.9, &x, &y));
  EXPECT_EQ(x, 100.0);
  EXPECT_EQ(y, 150.0);
}

TEST(KivFuncSimpProjectileTest, UnevenEndsAndAStartPartway) {
  CKivFuncSimpProjectile arc;
  // From y 0 up 80 and down to 60: apex at D / (1 + sqrt(20 / 80)) = 2/3 of the flight.
  ASSERT_TRUE(arc.Init(0, 0, 0, 300, 60, 3000, -80, 0));
  EXPECT_DOUBLE_EQ(arc.GetApexTime(), 2.0);
  ExpectPath(arc, {{2000, 200, 80}, {3000, 300, 60}});

  // Starting at x 100 puts the object 1 s into its flight at its own start time.
  CKivFuncSimpProjectile late;
  // x 100 is a third of the 300 covered in 3 s, so the flight began 1 s earlier. That gives a
  // start time of 4.0 s with 2.0 s left; these getters use seconds.
  ASSERT_TRUE(late.Init(5000, 0, 0, 300, 60, 3000, 80, 100));
  EXPECT_DOUBLE_EQ(late.GetStartTime(), 4.0);
  EXPECT_DOUBLE_EQ(late.GetRemainingDuration(), 2.0);
  ExpectPath(late, {{5000, 100, 60}, {6000, 200, 80}});
}

TEST(KivFuncSimpProjectileTest, NoHeightAndLevelEndsIsAStraightLine) {
  CKivFuncSimpProjectile line;
  // With height 0 and equal y, x advances 100 over 1000 ms, 25 every 250 ms, while y stays at 20.
  ASSERT_TRUE(line.Init(0, 10, 20, 110, 20, 1000, 0, 10));
  ExpectPath(line, {{250, 35, 20}, {500, 60, 20}, {750, 85, 20}});
}

TEST(KivFuncSimpProjectileTest, SetUpsThatWouldDivideByZeroAreRefused) {
  const struct {
    int32_t nX0, nY0, nX1, nY1, nDurationMs, nHeight;
    const char* pszWhat;
  } kCases[] = {
      {0, 0, 100, 50, 1000, 0, "height 0 with different ends"},
      {40, 0, 40, 0, 1000, 30, "equal x"},
      {0, 0, 100, 0, 0, 30, "duration 0"},
      {0, 0, 100, 0, -500, 30, "negative duration"},
  };
  for (const auto& c : kCases) {
    CKivFuncSimpProjectile arc;
    // Each row starts from a working arc, so the failed Init is seen to clear the earlier set-up.
    ASSERT_TRUE(arc.Init(0, 0, 0, 10, 0, 100, 5, 0));
    EXPECT_FALSE(arc.Init(0, c.nX0, c.nY0, c.nX1, c.nY1, c.nDurationMs, c.nHeight, c.nX0)) << c.pszWhat;
    int32_t nX = 0, nY = 0;
    EXPECT_FALSE(arc.ComputeInt(10, &nX, &nY)) << c.pszWhat << ": not set up any more";
  }
  // An arc that was never set up also refuses ComputeInt.
  CKivFuncSimpProjectile never;
  int32_t nX = 0, nY = 0;
  EXPECT_FALSE(never.ComputeInt(0, &nX, &nY));
}

TEST(KivFuncSimpProjectileTest, FlippedKindMeasuresYDown) {
  CKivFuncSimpProjectileYFlip arc;
  ASSERT_TRUE(arc.Init(0, 0, 100, 200, 100, 2000, 50, 0));
  // y is measured down from 768, so y 100 becomes 668 and the apex 150 becomes 618.
  EXPECT_EQ(arc.m_nFlipBase, 768);
  ExpectPath(arc, {{0, 0, 668}, {1000, 100, 618}});
}

}  // namespace

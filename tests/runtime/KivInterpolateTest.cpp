// Clamped linear interpolation: the end values outside the span, truncation towards the start value inside.
#include <gtest/gtest.h>

#include <cstdint>

#include "Src/runtime/KivInterpolate.h"

TEST(KivInterpolateTest, ClampsAndTruncatesTowardsTheStart) {
  struct Case {
    int32_t x, x0, y0, x1, y1, nExpected;
  };
  const Case cases[] = {
      {5, 0, 255, 10, 0, 128},   // falling: 255 - 127
      {5, 0, 0, 10, 255, 127},   // rising: 0 + 127
      {0, 0, 255, 10, 0, 255},   // at the start
      {10, 0, 255, 10, 0, 0},    // at the end
      {-3, 0, 255, 10, 0, 255},  // before
      {99, 0, 255, 10, 0, 0},    // after
      {7, 7, 1, 7, 9, 1},        // an empty span never divides by zero
      // Times near the ends of the range must not overflow the product.
      {2000000000, 0, 0, 2100000000, 255, 242},
      {-2100000000, -2147483647, 0, 2147483647, 1000000, 11055},
      // Span and rise both 2^32 - 1: their product needs all 64 bits.
      {2147483646, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 2147483646},
      {2147483646, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, -2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterpolateClamped(c.x, c.x0, c.y0, c.x1, c.y1), c.nExpected)
        << c.x << " in " << c.x0 << ".." << c.x1 << " for " << c.y0 << ".." << c.y1;
}

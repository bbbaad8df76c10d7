// Linear interpolation held at its end values.
#include "Src/runtime/KivInterpolate.h"

int32_t InterpolateClamped(int32_t x, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x <= x0)
    return y0;
  if (x >= x1)
    return y1;
  // Spans and rises of up to 2^32 - 1 each: their product needs all 64 bits, unsigned. The step stays below
  // the rise, so the result lies between y0 and y1.
  const auto nSpan = static_cast<uint64_t>(static_cast<int64_t>(x1) - x0);
  const int64_t nRise = static_cast<int64_t>(y1) - y0;
  const auto nAbsRise = static_cast<uint64_t>(nRise < 0 ? -nRise : nRise);
  const auto nStep = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(x) - x0) * nAbsRise / nSpan);
  return static_cast<int32_t>(nRise < 0 ? y0 - nStep : y0 + nStep);
}

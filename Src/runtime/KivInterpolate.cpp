// Linear interpolation held at its end values.
#include "Src/runtime/KivInterpolate.h"

int32_t InterpolateClamped(int32_t x, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x <= x0)
    return y0;
  if (x >= x1)
    return y1;
  // Wide arithmetic: times and spans near the ends of the int32 range must not overflow.
  const int64_t nSpan = static_cast<int64_t>(x1) - x0;
  const int64_t nRise = static_cast<int64_t>(y1) - y0;
  const int64_t nStep = (static_cast<int64_t>(x) - x0) * (nRise < 0 ? -nRise : nRise) / nSpan;
  return static_cast<int32_t>(nRise < 0 ? y0 - nStep : y0 + nStep);
}

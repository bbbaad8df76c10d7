// Linear interpolation between two points, held at the end values outside them (fades and tweens).
#pragma once

#include <cstdint>

// y0 at or before x0, y1 at or after x1; in between y0 moves towards y1 by (x - x0) |y1 - y0| / (x1 - x0),
// the division truncating, so a fade never overshoots its end value.
int32_t InterpolateClamped(int32_t x, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Holding sums of 32-bit values from content and records to the int32 range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Positions, offsets, sizes and steps read from archives and saved records may be any 32-bit values: their
// sums are formed in 64 bits and held to the int32 range here instead of wrapping to the other side.
constexpr int32_t Kiv_ClampToInt32(int64_t n) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Random helpers over the program-wide generator (platform/os/Random.h) and a picker that never repeats.
#pragma once

#include <cstdint>

// How many values one picker can hold.
inline constexpr int kKivRandomPickerMax = 4096;

// A random value from nLow to nHigh, both included: nLow + r mod (nHigh - nLow + 1). When the span is the
// whole 32-bit range, one draw picks nLow (odd) or nHigh (even).
int32_t RandomRange(int32_t nLow, int32_t nHigh);
// True with a chance of nPercent percent (a draw modulo 100 below nPercent).
bool RandomPercent(int32_t nPercent);

// Draws each value of a range once before any value repeats.
struct KivRandomPicker {
  int32_t m_anValues[kKivRandomPickerMax];
  uint8_t m_abUsed[kKivRandomPickerMax];
  int32_t m_nLow;
  int32_t m_nHigh;
  int32_t m_nCount;
};

// Sets the picker up over nLow..nHigh with every value unused, and draws (and discards) one value.
// False, with the picker unchanged, unless the range holds 1 to 4096 values.
bool InitRandomPicker(KivRandomPicker* pPicker, int32_t nLow, int32_t nHigh);
// Draws an unused value, probing forward (wrapping) from the drawn one, and marks it used. When all are
// used: with bAllowReset every mark is cleared once and the pick repeated, otherwise nFallback.
int32_t PickRandomUnused(KivRandomPicker* pPicker, int32_t nFallback, bool bAllowReset);

// Random helpers: every draw comes from the one program-wide generator, so a seed reproduces a run.
#include "Src/core/KivRandom.h"

#include <cstring>

#include "platform/os/Random.h"

int32_t RandomRange(int32_t nLow, int32_t nHigh) {
  // The span is computed modulo 2^32 (no signed overflow); 0 means the whole 32-bit range.
  const int32_t nSpan = static_cast<int32_t>(static_cast<uint32_t>(nHigh) - static_cast<uint32_t>(nLow) + 1u);
  const int32_t r = plat::Random();
  if (nSpan == 0)
    return (r & 1) ? nLow : nHigh;
  // r is never negative, so the remainder is too, whatever the sign of a (caller-reversed) span.
  const int32_t nOffset = r % nSpan;
  return static_cast<int32_t>(static_cast<uint32_t>(nLow) + static_cast<uint32_t>(nOffset));
}

bool RandomPercent(int32_t nPercent) {
  return plat::Random() % 100 < nPercent;
}

bool InitRandomPicker(KivRandomPicker* pPicker, int32_t nLow, int32_t nHigh) {
  if (pPicker == nullptr)
    return false;
  const int64_t nCount = static_cast<int64_t>(nHigh) - nLow + 1;
  // An empty or reversed range would leave picks indexing outside the tables.
  if (nCount < 1 || nCount > kKivRandomPickerMax)
    return false;
  pPicker->m_nLow = nLow;
  pPicker->m_nHigh = nHigh;
  pPicker->m_nCount = static_cast<int32_t>(nCount);
  for (int32_t i = 0; i < pPicker->m_nCount; ++i)
    pPicker->m_anValues[i] = nLow + i;
  std::memset(pPicker->m_abUsed, 0, sizeof(pPicker->m_abUsed));
  plat::Random();
  return true;
}

int32_t PickRandomUnused(KivRandomPicker* pPicker, int32_t nFallback, bool bAllowReset) {
  if (pPicker == nullptr || pPicker->m_nCount < 1 || pPicker->m_nCount > kKivRandomPickerMax)
    return nFallback;
  const int32_t nCount = pPicker->m_nCount;
  for (;;) {
    const int32_t v = RandomRange(pPicker->m_nLow, pPicker->m_nHigh);
    int32_t i = v - pPicker->m_nLow;
    if (!pPicker->m_abUsed[i]) {
      pPicker->m_abUsed[i] = 1;
      return pPicker->m_anValues[i];
    }
    for (int32_t nProbe = 1; nProbe < nCount; ++nProbe) {
      i = (i + 1 == nCount) ? 0 : i + 1;
      if (!pPicker->m_abUsed[i]) {
        pPicker->m_abUsed[i] = 1;
        return pPicker->m_anValues[i];
      }
    }
    if (!bAllowReset)
      return nFallback;
    std::memset(pPicker->m_abUsed, 0, sizeof(pPicker->m_abUsed));
    bAllowReset = false;
  }
}

// Point-list curve: evaluation from the last index, insertion in time order, the saved record.
#include "Src/core/KivFuncPointList.h"

#include <cmath>
#include <new>

#include "Src/core/KivFileBytes.h"

void CKivFuncPointList::Clear() {
  m_pPoints.reset();
  m_bSetUp = false;
  m_nCapacity = 0;
  m_nCount = 0;
  m_nCurrent = 0;
}

bool CKivFuncPointList::Init(double dStartTime, double dTimeOffset, bool bLoop) {
  Clear();
  m_dStartTime = dStartTime;
  m_dTimeOffset = dTimeOffset;
  m_bLoop = bLoop;
  m_bEnded = false;
  m_dLoopShift = 0.0;
  m_pPoints.reset(new (std::nothrow) SKivTimedPoint[kPointListCapacity]);
  if (!m_pPoints)
    return false;
  m_nCapacity = kPointListCapacity;
  m_bSetUp = true;
  return true;
}

bool CKivFuncPointList::AddPoint(double t, double x, double y) {
  if (!m_bSetUp || m_nCount >= m_nCapacity)
    return false;
  const double dStored = t - m_dTimeOffset;
  int32_t nAt = m_nCount;  // insertion index: after the last point with a smaller time
  while (nAt > 0 && m_pPoints[nAt - 1].m_dTime >= dStored) {
    if (m_pPoints[nAt - 1].m_dTime == dStored)
      return false;
    --nAt;
  }
  for (int32_t i = m_nCount; i > nAt; --i)
    m_pPoints[i] = m_pPoints[i - 1];
  m_pPoints[nAt] = {dStored, x, y};
  ++m_nCount;
  return true;
}

bool CKivFuncPointList::AddPointAtSpeed(double dSpeed, double x, double y) {
  if (!m_bSetUp || m_nCount >= m_nCapacity || m_nCount < 1 || !(dSpeed > 0.0))
    return false;
  const SKivTimedPoint& last = m_pPoints[m_nCount - 1];
  const double dDistance = std::hypot(x - last.m_dX, y - last.m_dY);
  if (dDistance == 0.0)
    return false;
  // AddPoint takes a caller's time and removes the offset, so the stored time gets it back first;
  // otherwise every point added at speed would land one offset early.
  return AddPoint(last.m_dTime + m_dTimeOffset + dDistance / dSpeed, x, y);
}

bool CKivFuncPointList::EvalDouble(double t, double* pX, double* pY) {
  if (!m_bSetUp || m_nCount < 1 || pX == nullptr || pY == nullptr)
    return false;
  const SKivTimedPoint* pPoints = m_pPoints.get();
  const int32_t nLast = m_nCount - 1;
  const double dPeriod = pPoints[nLast].m_dTime - pPoints[0].m_dTime;
  double c = t - (m_dStartTime + m_dLoopShift);
  int32_t i = m_nCurrent;

  if (c > pPoints[i].m_dTime) {
    while (c > pPoints[i].m_dTime && i < nLast)
      ++i;
    if (c > pPoints[i].m_dTime) {
      // Beyond the last point. A list that cannot loop (one point, or no span) ends there.
      if (!m_bLoop || m_nCount < 2 || !(dPeriod > 0.0)) {
        m_nCurrent = nLast;
        m_bEnded = true;
        *pX = pPoints[nLast].m_dX;
        *pY = pPoints[nLast].m_dY;
        return true;
      }
      // Whole loops at once, then single ones for what rounding leaves, so a late time costs no more
      // than an early one.
      const double dLoops = std::floor((c - pPoints[nLast].m_dTime) / dPeriod);
      if (dLoops > 0.0) {
        m_dLoopShift += dLoops * dPeriod;
        c = t - (m_dStartTime + m_dLoopShift);
      }
      while (c > pPoints[nLast].m_dTime) {
        const double dShift = m_dLoopShift + dPeriod;
        if (dShift == m_dLoopShift)
          break;  // times so large that a period no longer registers
        m_dLoopShift = dShift;
        c = t - (m_dStartTime + m_dLoopShift);
      }
      i = 0;
      while (c > pPoints[i].m_dTime && i < nLast)
        ++i;
    }
  } else if (c < pPoints[i].m_dTime) {
    while (i > 0 && c < pPoints[i - 1].m_dTime)
      --i;
  }
  m_nCurrent = i;

  const SKivTimedPoint& to = pPoints[i];
  // Past the point only when looping gave up on huge times: answer the point, never extrapolate.
  if (i == 0 || c == to.m_dTime || c > to.m_dTime) {
    *pX = to.m_dX;
    *pY = to.m_dY;
    return true;
  }
  const SKivTimedPoint& from = pPoints[i - 1];
  const double f = (c - from.m_dTime) / (to.m_dTime - from.m_dTime);
  *pX = from.m_dX + f * (to.m_dX - from.m_dX);
  *pY = from.m_dY + f * (to.m_dY - from.m_dY);
  return true;
}

uint8_t* CKivFuncPointList::SaveToBuffer(uint8_t* pDest) const {
  if (pDest == nullptr)
    return nullptr;
  uint8_t* p = pDest;
  p = Kiv_PutU32(p, m_bSetUp ? 1 : 0);
  p = Kiv_PutDouble(p, m_dStartTime);
  p = Kiv_PutDouble(p, m_dTimeOffset);
  p = Kiv_PutU32(p, m_bLoop ? 1 : 0);
  p = Kiv_PutU32(p, m_bEnded ? 1 : 0);
  p = Kiv_PutDouble(p, m_dLoopShift);
  p = Kiv_PutI32(p, m_nCapacity);
  p = Kiv_PutI32(p, m_nCount);
  p = Kiv_PutI32(p, m_nCurrent);
  for (int32_t i = 0; i < m_nCount; ++i) {
    p = Kiv_PutDouble(p, m_pPoints[i].m_dTime);
    p = Kiv_PutDouble(p, m_pPoints[i].m_dX);
    p = Kiv_PutDouble(p, m_pPoints[i].m_dY);
  }
  return p;
}

const uint8_t* CKivFuncPointList::LoadFromBuffer(const uint8_t* pSrc, size_t nAvailable) {
  Clear();
  if (pSrc == nullptr || nAvailable < kPointListRecordHeadSize)
    return nullptr;
  const bool bSetUp = Kiv_GetU32(pSrc) != 0;
  const double dStartTime = Kiv_GetDouble(pSrc + 4);
  const double dTimeOffset = Kiv_GetDouble(pSrc + 12);
  const bool bLoop = Kiv_GetU32(pSrc + 20) != 0;
  const bool bEnded = Kiv_GetU32(pSrc + 24) != 0;
  const double dLoopShift = Kiv_GetDouble(pSrc + 28);
  const int32_t nCapacity = Kiv_GetI32(pSrc + 36);
  const int32_t nCount = Kiv_GetI32(pSrc + 40);
  const int32_t nCurrent = Kiv_GetI32(pSrc + 44);
  // A damaged save must not make the list read or write past its points.
  if (nCapacity < 1 || nCapacity > kMaxPointListCapacity || nCount < 0 || nCount > nCapacity)
    return nullptr;
  if (nCurrent < 0 || (nCount > 0 ? nCurrent >= nCount : nCurrent != 0))
    return nullptr;
  const size_t nPointBytes = kPointListRecordPointSize * static_cast<size_t>(nCount);
  if (nAvailable - kPointListRecordHeadSize < nPointBytes)
    return nullptr;
  std::unique_ptr<SKivTimedPoint[]> pPoints(new (std::nothrow) SKivTimedPoint[nCapacity]);
  if (!pPoints)
    return nullptr;
  const uint8_t* p = pSrc + kPointListRecordHeadSize;
  for (int32_t i = 0; i < nCount; ++i, p += kPointListRecordPointSize)
    pPoints[i] = {Kiv_GetDouble(p), Kiv_GetDouble(p + 8), Kiv_GetDouble(p + 16)};

  m_bSetUp = bSetUp;
  m_dStartTime = dStartTime;
  m_dTimeOffset = dTimeOffset;
  m_bLoop = bLoop;
  m_bEnded = bEnded;
  m_dLoopShift = dLoopShift;
  m_nCapacity = nCapacity;
  m_nCount = nCount;
  m_nCurrent = nCurrent;
  m_pPoints = std::move(pPoints);
  return p;
}

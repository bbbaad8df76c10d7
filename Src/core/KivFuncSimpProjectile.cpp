// Projectile arc: apex time, gravity and speeds from the ends, the duration and the height.
#include "Src/core/KivFuncSimpProjectile.h"

#include <cmath>
#include <cstdlib>

#include "Src/core/KivFileBytes.h"

bool CKivFuncSimpProjectile::Init(int32_t nStartMs, int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1,
                                  int32_t nDurationMs, int32_t nHeight, int32_t nStartX) {
  // The flag is cleared first, so a rejected setup leaves the old arc unusable.
  m_bSetUp = false;
  // Each of these would divide by zero below (no time, no horizontal speed, no apex to fall from).
  if (nDurationMs <= 0 || nX0 == nX1 || (nHeight == 0 && nY0 != nY1))
    return false;
  const double D = nDurationMs / 1000.0;
  const double h = std::fabs(static_cast<double>(nHeight));
  m_dX0 = nX0;
  m_dY0 = nY0;
  m_dX1 = nX1;
  m_dY1 = nY1;
  m_dDuration = D;
  m_dHeight = h;
  m_bClampBefore = true;
  m_bClampAfter = true;
  m_dDx = m_dX1 - m_dX0;

  // v is the drop from the apex (y0 + h) to y1. Rise and fall share one gravity, so the fall time
  // over the rise time is sqrt(v/h). For example, y0 = y1 = 0, h = 100 and D = 2 give apex time 1,
  // gravity 200 and vy 200.
  const double v = std::fabs(m_dY0 + h - m_dY1);
  m_dApexTime = v > 0.0 ? D / (1.0 + std::sqrt(v / h)) : D;
  m_dGravity = 2.0 * h / (m_dApexTime * m_dApexTime);
  m_dVy = m_dGravity * m_dApexTime;
  m_dVx = m_dDx / D;
  m_dAbsVx = std::fabs(m_dVx);

  // The offset is the time already flown to reach startX. With x0 = 0, x1 = 100 and D = 2, vx is
  // 50, so startX = 50 gives an offset of 1 s and leaves 1 s remaining.
  const double dOffset = nStartX < nX1 ? (nStartX - m_dX0) / m_dAbsVx : (m_dX0 - nStartX) / m_dAbsVx;
  m_dStartTime = nStartMs / 1000.0 - dOffset;
  m_dRemaining = D - dOffset;
  m_bSetUp = true;
  return true;
}

bool CKivFuncSimpProjectile::ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) {
  if (!m_bSetUp || pX == nullptr || pY == nullptr)
    return false;
  // b counts seconds from the shifted start. Times outside 0..duration clamp to the end points.
  const double b = tMs / 1000.0 - m_dStartTime;
  if (b < 0.0 && m_bClampBefore) {
    *pX = Kiv_TruncToInt32(m_dX0);
    *pY = Kiv_TruncToInt32(m_dY0);
    return true;
  }
  if (b >= m_dDuration && m_bClampAfter) {
    *pX = Kiv_TruncToInt32(m_dX1);
    *pY = Kiv_TruncToInt32(m_dY1);
    return true;
  }
  *pX = Kiv_TruncToInt32(m_dX0 + m_dVx * b);
  *pY = Kiv_TruncToInt32(m_dY0 + m_dVy * b - m_dGravity * b * b / 2.0);
  return true;
}

bool CKivFuncSimpProjectileYFlip::ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) {
  if (!CKivFuncSimpProjectile::ComputeInt(tMs, pX, pY))
    return false;
  *pY = static_cast<int32_t>(static_cast<int64_t>(m_nFlipBase) - *pY);
  return true;
}

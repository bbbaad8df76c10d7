// Bounce segments: each impact found in closed form, the rebound keeping a small share of the energy.
#include "Src/core/KivFuncSimpVerticalBounce.h"

#include <cmath>

#include "Src/core/KivFileBytes.h"

namespace {

constexpr double kBounceStartX = 512.0;
constexpr double kBounceStartVy = -400.0;
constexpr double kBounceGravity = -800.0;
constexpr double kBounceMass = 150.0;
// Share of the kinetic energy an impact keeps.
constexpr double kBounceEnergyKept = 0.004;

// The first positive time at which y0 + vy c + ay c^2 / 2 reaches the target; false when never.
bool FindHitTime(const SKivBounceSegment& s, double dTarget, double& c) {
  if (s.m_dAy != 0.0) {
    const double dDisc = s.m_dVy * s.m_dVy - 2.0 * s.m_dAy * (s.m_dY0 - dTarget);
    if (dDisc < 0.0)
      return false;
    c = (std::sqrt(dDisc) - s.m_dVy) / s.m_dAy;
    if (!(c > 0.0))
      c = (-s.m_dVy - std::sqrt(dDisc)) / s.m_dAy;
    return c > 0.0;
  }
  if (s.m_dVy == 0.0)
    return false;
  c = (dTarget - s.m_dY0) / s.m_dVy;
  return c > 0.0;
}

}  // namespace

bool CKivFuncSimpVerticalBounce::Init(int32_t nStartMs, int32_t nY0, int32_t nFloorY) {
  SKivBounceSegment& first = m_Segments[0];
  first = {kBounceStartX, static_cast<double>(nY0), 0.0,         kBounceStartVy,
           0.0,           kBounceGravity,           kBounceMass, nStartMs / 1000.0};
  m_nSegments = 1;
  double c = 0.0;
  while (m_nSegments < kBounceMaxSegments && FindHitTime(m_Segments[m_nSegments - 1], nFloorY, c)) {
    const SKivBounceSegment& prev = m_Segments[m_nSegments - 1];
    SKivBounceSegment& next = m_Segments[m_nSegments];
    next = {};
    next.m_dX0 = prev.m_dX0 + prev.m_dVx * c + prev.m_dAx * c * c / 2.0;
    next.m_dY0 = nFloorY;
    next.m_dStart = prev.m_dStart + c;
    next.m_dMass = prev.m_dMass;
    if (++m_nSegments == kBounceMaxSegments)
      break;  // the object rests: no speed, no acceleration
    next.m_dVx = prev.m_dVx + prev.m_dAx * c;
    next.m_dAx = prev.m_dAx;
    next.m_dAy = prev.m_dAy;
    // Rebound speed from the kept share of the impact's kinetic energy, m u^2 / 2.
    const double u = -(prev.m_dVy + prev.m_dAy * c);
    next.m_dVy = std::sqrt(2.0 * (prev.m_dMass * u * u / 2.0) * kBounceEnergyKept / prev.m_dMass);
  }
  m_bSetUp = true;
  return true;
}

int32_t CKivFuncSimpVerticalBounce::GetSegmentAt(int32_t tMs) const {
  const double t = tMs / 1000.0;
  int32_t n = 0;
  while (n < m_nSegments && m_Segments[n].m_dStart <= t)
    ++n;
  return n;
}

bool CKivFuncSimpVerticalBounce::ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) {
  if (!m_bSetUp || pX == nullptr || pY == nullptr)
    return false;
  const double t = tMs / 1000.0;
  int32_t nUsed = -1;
  for (int32_t i = 0; i < m_nSegments && m_Segments[i].m_dStart < t; ++i)
    nUsed = i;
  if (nUsed < 0) {
    *pX = Kiv_TruncToInt32(m_Segments[0].m_dX0);
    *pY = Kiv_TruncToInt32(m_Segments[0].m_dY0);
    return true;
  }
  const SKivBounceSegment& s = m_Segments[nUsed];
  const double dt = t - s.m_dStart;
  *pX = Kiv_TruncToInt32(s.m_dX0 + s.m_dVx * dt + s.m_dAx * dt * dt / 2.0);
  *pY = Kiv_TruncToInt32(s.m_dY0 + s.m_dVy * dt + s.m_dAy * dt * dt / 2.0);
  return true;
}

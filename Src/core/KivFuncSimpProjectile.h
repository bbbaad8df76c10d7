// A projectile arc from one point to another over a fixed time, rising a given height.
#pragma once

#include <cstdint>

#include "Src/core/KivFuncBaseTXY.h"

// The work-screen height, the flip base the game gives the flipped kind.
inline constexpr int32_t kProjectileFlipBaseDefault = 768;

// y points up; times are milliseconds.
class CKivFuncSimpProjectile : public CKivFuncBaseTXYInt {
public:
  // Sets up a flight from (x0, y0) to (x1, y1) in durationMs rising |height| above y0; the object
  // starts partway along, at x = startX. False, leaving the curve not set up, when the flight cannot
  // be computed: a duration not above 0, equal x ends, or height 0 with different y ends.
  bool Init(int32_t nStartMs, int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1, int32_t nDurationMs, int32_t nHeight,
            int32_t nStartX);

  bool ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) override;

  bool IsSetUp() const { return m_bSetUp; }
  double GetApexTime() const { return m_dApexTime; }
  double GetStartTime() const { return m_dStartTime; }
  double GetRemainingDuration() const { return m_dRemaining; }

protected:
  bool m_bSetUp = false;
  bool m_bClampBefore = false;
  bool m_bClampAfter = false;
  double m_dDx = 0.0;
  double m_dDuration = 0.0;  // seconds
  double m_dHeight = 0.0;
  double m_dGravity = 0.0;
  double m_dStartTime = 0.0;  // seconds, shifted back by the start offset
  double m_dX0 = 0.0;
  double m_dY0 = 0.0;
  double m_dVx = 0.0;
  double m_dVy = 0.0;
  double m_dAbsVx = 0.0;
  double m_dX1 = 0.0;
  double m_dY1 = 0.0;
  double m_dRemaining = 0.0;
  double m_dApexTime = 0.0;
};

// The same arc for screens whose y axis points down: y becomes flip base - y.
class CKivFuncSimpProjectileYFlip : public CKivFuncSimpProjectile {
public:
  bool ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) override;

  int32_t m_nFlipBase = kProjectileFlipBaseDefault;
};

// A fall onto a floor that bounces a few times, losing most of its energy at each impact, then rests.
#pragma once

#include <cstdint>

#include "Src/core/KivFuncBaseTXY.h"

inline constexpr int32_t kBounceMaxSegments = 4;

// One stretch of free flight between impacts (seconds, units per second).
struct SKivBounceSegment {
  double m_dX0 = 0.0;
  double m_dY0 = 0.0;
  double m_dVx = 0.0;
  double m_dVy = 0.0;
  double m_dAx = 0.0;
  double m_dAy = 0.0;
  double m_dMass = 0.0;
  double m_dStart = 0.0;
};

class CKivFuncSimpVerticalBounce : public CKivFuncBaseTXYInt {
public:
  // Drops from y0 (x 512) at startMs onto floorY; y points up.
  bool Init(int32_t nStartMs, int32_t nY0, int32_t nFloorY);
  bool ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) override;
  // The number of segments that start at or before tMs.
  int32_t GetSegmentAt(int32_t tMs) const;

  int32_t GetSegmentCount() const { return m_nSegments; }
  const SKivBounceSegment& GetSegment(int32_t i) const { return m_Segments[i]; }

private:
  bool m_bSetUp = false;
  int32_t m_nSegments = 0;
  SKivBounceSegment m_Segments[kBounceMaxSegments];
};

// A motion curve through timed points, with looping and a saved-game record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Src/core/KivFuncBaseTXY.h"

// Room for points after Init.
inline constexpr int32_t kPointListCapacity = 100;
// Largest capacity a loaded record may ask for; lists never grow past kPointListCapacity themselves,
// so anything far beyond it is a damaged save, not a reason to allocate gigabytes.
inline constexpr int32_t kMaxPointListCapacity = 65536;
// Record layout: a fixed head, then time, x and y (three doubles) per point.
inline constexpr size_t kPointListRecordHeadSize = 48;
inline constexpr size_t kPointListRecordPointSize = 24;

struct SKivTimedPoint {
  double m_dTime = 0.0;
  double m_dX = 0.0;
  double m_dY = 0.0;
};

class CKivFuncPointList : public CKivFuncBaseTXYDouble {
public:
  CKivFuncPointList() = default;

  // Drops old points and sets up an empty list with room for kPointListCapacity points.
  bool Init(double dStartTime, double dTimeOffset, bool bLoop);
  // Adds a point at time t - time offset, kept in time order; false for a time already present or a full list.
  bool AddPoint(double t, double x, double y);
  // Adds a point reached from the last one at the given speed (distance per time unit).
  bool AddPointAtSpeed(double dSpeed, double x, double y);

  bool EvalDouble(double t, double* pX, double* pY) override;

  // Writes the record (48 + 24 x count bytes); answers the position after it, null for a null pointer.
  uint8_t* SaveToBuffer(uint8_t* pDest) const;
  // Reads a record; answers the position after it. Null, with the list left empty and not set up, for a
  // null pointer, a record longer than nAvailable bytes, a count outside 0..capacity, a capacity outside
  // 1..kMaxPointListCapacity, a current index outside the points, or no memory.
  const uint8_t* LoadFromBuffer(const uint8_t* pSrc, size_t nAvailable = SIZE_MAX);

  // The size of this list's record.
  size_t GetRecordSize() const { return kPointListRecordHeadSize + kPointListRecordPointSize * m_nCount; }

  bool IsSetUp() const { return m_bSetUp; }
  bool IsEnded() const { return m_bEnded; }
  bool IsLooping() const { return m_bLoop; }
  double GetStartTime() const { return m_dStartTime; }
  double GetTimeOffset() const { return m_dTimeOffset; }
  double GetLoopShift() const { return m_dLoopShift; }
  int32_t GetCapacity() const { return m_nCapacity; }
  int32_t GetCount() const { return m_nCount; }
  int32_t GetCurrentIndex() const { return m_nCurrent; }
  // Point i in stored time (0 <= i < count).
  const SKivTimedPoint& GetPoint(int32_t i) const { return m_pPoints[i]; }

private:
  void Clear();

  bool m_bSetUp = false;
  double m_dStartTime = 0.0;
  double m_dTimeOffset = 0.0;
  bool m_bLoop = false;
  bool m_bEnded = false;
  double m_dLoopShift = 0.0;  // time added by completed loops
  int32_t m_nCapacity = 0;
  int32_t m_nCount = 0;
  std::unique_ptr<SKivTimedPoint[]> m_pPoints;
  int32_t m_nCurrent = 0;  // where the last evaluation ended, so steady time costs a step or two
};

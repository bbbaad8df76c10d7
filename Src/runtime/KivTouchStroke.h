// Touch events and strokes: one finger's path from touching down to lifting, point by point.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivObject.h"

// Kinds of a touch event.
inline constexpr int32_t kKivTouchDown = 0;
inline constexpr int32_t kKivTouchMove = 1;
inline constexpr int32_t kKivTouchUp = 2;

// What the touch manager hands the game for each touch record.
class CKivTouchEvent : public CKivObject {
public:
  CKivTouchEvent() = default;
  CKivTouchEvent(int32_t nKind, int32_t nTouchId, bool bPrimary, int32_t x, int32_t y, uint32_t nTime, int32_t nExtra)
      : m_nKind(nKind),
        m_nTouchId(nTouchId),
        m_bPrimary(bPrimary),
        m_nX(x),
        m_nY(y),
        m_nTime(nTime),
        m_nExtra(nExtra) {}
  const CKivString* GetClassName() const override;

  int32_t m_nKind = kKivTouchDown;
  int32_t m_nTouchId = 0;  // the system's contact id
  bool m_bPrimary = false;
  int32_t m_nX = 0;  // game coordinates
  int32_t m_nY = 0;
  uint32_t m_nTime = 0;  // ms
  int32_t m_nExtra = 0;
};

class CKivStrokePoint : public CKivObject {
public:
  CKivStrokePoint() = default;
  CKivStrokePoint(int32_t x, int32_t y, uint32_t nTime, int32_t nExtra)
      : m_nX(x), m_nY(y), m_nTime(nTime), m_nExtra(nExtra) {}
  const CKivString* GetClassName() const override;

  int32_t m_nX = 0;
  int32_t m_nY = 0;
  uint32_t m_nTime = 0;
  int32_t m_nExtra = 0;
};

class CKivStroke : public CKivObject {
public:
  CKivStroke() = default;
  ~CKivStroke() override;
  CKivStroke(const CKivStroke&) = delete;
  CKivStroke& operator=(const CKivStroke&) = delete;
  const CKivString* GetClassName() const override;

  // Keeps id, primary and start time, takes the next serial and adds the first point; false when the
  // point cannot be added.
  virtual bool Init(int32_t nTouchId, int32_t x, int32_t y, bool bPrimary, uint32_t nTime);
  // Removes the points, then Reset.
  virtual void Term();
  virtual bool IsActive() const { return m_bActive; }
  virtual bool IsPrimary() const { return m_bPrimary; }
  virtual void SetPrimary(bool bPrimary) { m_bPrimary = bPrimary; }
  virtual int32_t GetId() const { return m_nTouchId; }
  virtual bool HasId(int32_t nTouchId) const { return m_nTouchId == nTouchId; }
  virtual int32_t GetSerial() const { return m_nSerial; }
  virtual int32_t GetPointCount() const { return m_Points.GetCount(); }
  // The array takes its own reference; false for null or a failed growth.
  virtual bool AddPointObject(CKivStrokePoint* pPoint);
  // A new point appended; the point (owned by the stroke), or null on failure.
  virtual CKivStrokePoint* AddPoint(int32_t x, int32_t y, uint32_t nTime, int32_t nExtra);
  // Null outside 0 .. count - 1.
  virtual CKivStrokePoint* GetPoint(int32_t nIndex) const;
  virtual CKivStrokePoint* GetLastPoint() const;
  // A last point exists at exactly (x, y).
  virtual bool IsLastPoint(int32_t x, int32_t y) const;
  // Id, serial, flags and start time 0, points removed.
  virtual void Reset();
  virtual void RemoveAllPoints() { m_Points.RemoveAll(); }

  uint32_t GetStartTime() const { return m_nStartTime; }

private:
  bool m_bActive = false;
  bool m_bPrimary = false;
  int32_t m_nTouchId = 0;
  int32_t m_nSerial = 0;
  uint32_t m_nStartTime = 0;
  CKivCollectionArray m_Points;
};

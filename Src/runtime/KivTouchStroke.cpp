// Touch events, stroke points and strokes.
#include "Src/runtime/KivTouchStroke.h"

#include <new>

#include "Src/core/KivClassNames.h"

namespace {

// Each GetClassName below passes its record to Kiv_BuildClassName.
constinit CKivClassName s_ClassNameTouchEvent = {"CKivTouchEvent", nullptr, nullptr};
constinit CKivClassName s_ClassNameStrokePoint = {"CKivStrokePoint", nullptr, nullptr};
constinit CKivClassName s_ClassNameStroke = {"CKivStroke", nullptr, nullptr};

// Process-wide; serial 0 is what a reset stroke carries, so the first stroke gets 1.
int32_t s_nLastStrokeSerial = 0;

}  // namespace

const CKivString* CKivTouchEvent::GetClassName() const {
  return Kiv_BuildClassName(s_ClassNameTouchEvent);
}

const CKivString* CKivStrokePoint::GetClassName() const {
  return Kiv_BuildClassName(s_ClassNameStrokePoint);
}

const CKivString* CKivStroke::GetClassName() const {
  return Kiv_BuildClassName(s_ClassNameStroke);
}

CKivStroke::~CKivStroke() {
  Term();
}

bool CKivStroke::Init(int32_t nTouchId, int32_t x, int32_t y, bool bPrimary, uint32_t nTime) {
  m_nTouchId = nTouchId;
  m_bPrimary = bPrimary;
  m_nStartTime = nTime;
  // Pre-increment gives 1 to the first stroke, then 2, and so on. The serial is used up even when
  // the first point fails.
  m_nSerial = ++s_nLastStrokeSerial;
  if (AddPoint(x, y, nTime, 0) == nullptr)
    return false;
  // m_bActive stays false when the first point cannot be added.
  m_bActive = true;
  return true;
}

void CKivStroke::Term() {
  RemoveAllPoints();
  Reset();
}

bool CKivStroke::AddPointObject(CKivStrokePoint* pPoint) {
  return pPoint != nullptr && m_Points.Add(pPoint);
}

CKivStrokePoint* CKivStroke::AddPoint(int32_t x, int32_t y, uint32_t nTime, int32_t nExtra) {
  auto* pPoint = new (std::nothrow) CKivStrokePoint(x, y, nTime, nExtra);
  if (pPoint == nullptr)
    return nullptr;
  // The array's reference becomes the only one; a refused point is deleted here.
  if (!m_Points.AddOwned(pPoint))
    return nullptr;
  return pPoint;
}

CKivStrokePoint* CKivStroke::GetPoint(int32_t nIndex) const {
  return static_cast<CKivStrokePoint*>(m_Points.GetAt(nIndex));
}

CKivStrokePoint* CKivStroke::GetLastPoint() const {
  // With no points the index is -1, and GetPoint gives null for it.
  return GetPoint(m_Points.GetCount() - 1);
}

bool CKivStroke::IsLastPoint(int32_t x, int32_t y) const {
  const CKivStrokePoint* pLast = GetLastPoint();
  // An exact integer match of both coordinates is needed.
  return pLast != nullptr && pLast->m_nX == x && pLast->m_nY == y;
}

// The process-wide counter is left untouched, so a later Init still gets a new serial.
void CKivStroke::Reset() {
  m_bActive = false;
  m_bPrimary = false;
  m_nTouchId = 0;
  m_nSerial = 0;
  m_nStartTime = 0;
  m_Points.RemoveAll();
}

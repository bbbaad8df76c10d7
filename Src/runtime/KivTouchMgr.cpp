// The touch manager: strokes from the window's touch records, events to the game's handler.
#include "Src/runtime/KivTouchMgr.h"

#include <new>
#include <vector>

#include "Src/core/KivLog.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

CKivTouchMgrWin* g_pTouchMgr = nullptr;

namespace {

// Bits of a touch record.
constexpr uint32_t kTouchRecordMove = plat::TOUCHEVENTF_MOVE;
constexpr uint32_t kTouchRecordDown = plat::TOUCHEVENTF_DOWN;
constexpr uint32_t kTouchRecordUp = plat::TOUCHEVENTF_UP;
constexpr uint32_t kTouchRecordPrimary = plat::TOUCHEVENTF_PRIMARY;
constexpr uint32_t kTouchRecordHasTime = plat::TOUCHINPUTMASKF_TIMEFROMSYSTEM;
// Positions arrive in hundredths of a screen pixel.
constexpr int32_t kTouchUnitsPerPixel = 100;
// The window registers for touch with palm contacts wanted.
constexpr uint32_t kTouchWantPalm = 2;

}  // namespace

// --- The base manager -------------------------------------------------------------------------------

CKivTouchMgrBase::~CKivTouchMgrBase() {
  // The qualified call runs the base's own Clear. Inside a destructor the derived part is already
  // gone, so a virtual call would reach this same version anyway.
  CKivTouchMgrBase::Clear();
}

// This only stores the handler and sets the flag. It registers no window and leaves existing
// strokes as they are.
bool CKivTouchMgrBase::Init(CKivTouchHelper* pHandler) {
  if (pHandler == nullptr)
    return false;
  m_pHandler = pHandler;
  m_bInitialised = true;
  return true;
}

bool CKivTouchMgrBase::MarkTouchTime() {
  // OnTouchMessage stores the same tick after each message it handles, so GetLastTouchTime reports
  // whichever came last.
  m_nLastTouchTime = plat::GetTickMs();
  return true;
}

CKivStroke* CKivTouchMgrBase::BeginStroke(int32_t nTouchId, int32_t x, int32_t y, bool bPrimary, uint32_t nTime) {
  // RemoveStrokeById drops only the first stroke that matches, so the loop runs once per stale
  // stroke with this id until none is left.
  while (RemoveStrokeById(nTouchId))
    g_Log.Printf("Touch: dropped a stroke of id %d that never ended\n", nTouchId);
  // With nothrow new, a failed allocation gives null here instead of throwing into the message
  // handling.
  auto* pStroke = new (std::nothrow) CKivStroke();
  if (pStroke == nullptr)
    return nullptr;
  pStroke->SetHeapOwned(true);
  // If either Init or AddStroke fails, the creator's reference is released and null is returned.
  if (!pStroke->Init(nTouchId, x, y, bPrimary, nTime) || !AddStroke(pStroke)) {
    pStroke->Release();
    return nullptr;
  }
  // The list's reference is now the only one.
  pStroke->Release();
  return pStroke;
}

bool CKivTouchMgrBase::AddStroke(CKivStroke* pStroke) {
  // Null is refused before it reaches the list. Appending at the tail keeps strokes in the order
  // they were begun.
  return pStroke != nullptr && m_Strokes.AddTail(pStroke);
}

CKivStroke* CKivTouchMgrBase::FindStroke(int32_t nTouchId) const {
  for (auto* pElem = m_Strokes.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pStroke = static_cast<CKivStroke*>(pElem->m_pObject);
    if (pStroke != nullptr && pStroke->HasId(nTouchId))
      return pStroke;
  }
  return nullptr;
}

CKivStroke* CKivTouchMgrBase::FirstStroke() {
  // This resets the cursor to the head, then reuses NextStroke to fetch the first stroke and
  // advance.
  m_pNextElem = m_Strokes.GetHeadElem();
  return NextStroke();
}

CKivStroke* CKivTouchMgrBase::NextStroke() {
  CKivCollectionList::CElem* pElem = m_pNextElem;
  if (pElem == nullptr)
    return nullptr;
  // The cursor moves on before the stroke is returned, so the caller may remove the returned
  // stroke and the walk still continues from the right place.
  m_pNextElem = pElem->m_pNext;
  return static_cast<CKivStroke*>(pElem->m_pObject);
}

CKivStroke* CKivTouchMgrBase::FindStrokeBySerial(int32_t nSerial) const {
  for (auto* pElem = m_Strokes.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pStroke = static_cast<CKivStroke*>(pElem->m_pObject);
    if (pStroke != nullptr && pStroke->GetSerial() == nSerial)
      return pStroke;
  }
  return nullptr;
}

bool CKivTouchMgrBase::UnlinkStrokeElem(CKivCollectionList::CElem* pElem) {
  if (pElem == nullptr)
    return false;
  // When the cursor points at the element being removed, it is moved past it first, so a walk in
  // progress never lands on an unlinked element.
  if (pElem == m_pNextElem)
    m_pNextElem = pElem->m_pNext;
  return m_Strokes.UnlinkElem(pElem);
}

bool CKivTouchMgrBase::RemoveStrokeById(int32_t nTouchId) {
  for (auto* pElem = m_Strokes.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pStroke = static_cast<CKivStroke*>(pElem->m_pObject);
    if (pStroke != nullptr && pStroke->HasId(nTouchId))
      return UnlinkStrokeElem(pElem);
  }
  return false;
}

bool CKivTouchMgrBase::RemoveStroke(CKivStroke* pStroke) {
  // FindListElem gives null for a stroke that is not in the list, and UnlinkStrokeElem then
  // returns false.
  return pStroke != nullptr && UnlinkStrokeElem(m_Strokes.FindListElem(pStroke));
}

void CKivTouchMgrBase::RemoveAllStrokes() {
  // The cursor is cleared before the list is emptied, so no walk can resume on a removed element.
  m_pNextElem = nullptr;
  m_Strokes.RemoveAll();
}

CKivStrokePoint* CKivTouchMgrBase::AddStrokePoint(int32_t nTouchId, int32_t x, int32_t y, uint32_t nTime,
                                                  int32_t nExtra) {
  CKivStroke* pStroke = FindStroke(nTouchId);
  // Returns null when no stroke has the id. The point goes only to the first stroke that matches.
  return pStroke != nullptr ? pStroke->AddPoint(x, y, nTime, nExtra) : nullptr;
}

void CKivTouchMgrBase::Clear() {
  m_bInitialised = false;
  m_pHandler = nullptr;
  RemoveAllStrokes();
}

bool CKivTouchMgrBase::OnTouchEvent(CKivTouchEvent* pEvent, CKivStroke* pStroke) {
  if (!m_bInitialised || m_pHandler == nullptr || pEvent == nullptr)
    return false;
  return m_pHandler->OnTouch(pEvent, pStroke);
}

// --- The window's manager ---------------------------------------------------------------------------

CKivTouchMgrWin::~CKivTouchMgrWin() {
  // Unregister reads m_hWnd, so it must run before Clear sets the handle to 0.
  Unregister();
  CKivTouchMgrWin::Clear();
}

void CKivTouchMgrWin::Term() {
  Unregister();
  Clear();
}

void CKivTouchMgrWin::Unregister() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // When no window has been stored, nothing is unregistered.
  if (m_hWnd != 0 && pSystem != nullptr)
    pSystem->UnregisterTouchWindow(m_hWnd);
}

bool CKivTouchMgrWin::IsTouchAvailable() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return false;
  // Both a ready digitizer and more than one touch point are needed. A ready digitizer that
  // reports 1 touch point gives false.
  return (pSystem->GetSystemMetrics(plat::SM_DIGITIZER) & plat::NID_READY) != 0 && GetMaxTouches() > 1;
}

int32_t CKivTouchMgrWin::GetMaxTouches() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->GetSystemMetrics(plat::SM_MAXIMUMTOUCHES) : 0;
}

void CKivTouchMgrWin::Clear() {
  m_hWnd = 0;
  CKivTouchMgrBase::Clear();
}

bool CKivTouchMgrWin::InitWindow(plat::WindowHandle hWnd, CKivTouchHelper* pHandler) {
  if (hWnd == 0 || pHandler == nullptr)
    return false;
  m_hWnd = hWnd;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || !IsTouchAvailable())
    return false;
  // The handler and the flag are set only after touch is known to be available.
  m_pHandler = pHandler;
  m_bInitialised = true;
  // The platform window has no system gestures or pen feedback to turn off; registering is all it needs.
  return pSystem->RegisterTouchWindow(hWnd, kTouchWantPalm);
}

bool CKivTouchMgrWin::OnTouchMessage(uint32_t nCount, intptr_t hTouch) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (!m_bInitialised || pSystem == nullptr)
    return false;
  // The cap is checked before anything is allocated: a count of 1000 returns false without reading
  // any records.
  if (nCount > kKivMaxTouchInputs) {
    g_Log.Printf("Touch: refused a message of %u records\n", nCount);
    return false;
  }
  std::vector<plat::TouchInput> inputs;
  // resize can throw bad_alloc. Catching it turns a failed allocation into a plain false.
  try {
    inputs.resize(nCount);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!pSystem->GetTouchInputInfo(hTouch, nCount, inputs.data()))
    return false;

  for (const plat::TouchInput& in : inputs) {
    const auto nId = static_cast<int32_t>(in.nId);
    const bool bPrimary = (in.nFlags & kTouchRecordPrimary) != 0;
    const uint32_t nTime = (in.nMask & kTouchRecordHasTime) != 0 ? in.nTime : plat::GetTickMs();
    // Integer division truncates, so 12345 hundredths becomes pixel 123. MapPoint then rewrites
    // the point in place.
    plat::Point pt{in.nX / kTouchUnitsPerPixel, in.nY / kTouchUnitsPerPixel};
    if (m_pHandler != nullptr)
      m_pHandler->MapPoint(&pt, pt.nX, pt.nY);

    CKivStroke* pStroke = nullptr;
    int32_t nKind = 0;
    // Down is tested before move and up, so a record with several of these bits is handled as the
    // first one that matches. A record with none of them leaves pStroke null and is skipped.
    if ((in.nFlags & kTouchRecordDown) != 0) {
      pStroke = BeginStroke(nId, pt.nX, pt.nY, bPrimary, nTime);
      nKind = kKivTouchDown;
    } else if ((in.nFlags & kTouchRecordMove) != 0) {
      pStroke = FindStroke(nId);
      // A move to the stroke's last point adds no point and sends no event.
      if (pStroke != nullptr && pStroke->IsLastPoint(pt.nX, pt.nY))
        continue;
      nKind = kKivTouchMove;
    } else if ((in.nFlags & kTouchRecordUp) != 0) {
      pStroke = FindStroke(nId);
      nKind = kKivTouchUp;
    }
    // Moves or ups for an unknown id, and a down whose stroke could not be made, send nothing.
    if (pStroke == nullptr)
      continue;
    // A down already has its first point from Init, so only moves and ups add one here.
    if (nKind != kKivTouchDown)
      pStroke->AddPoint(pt.nX, pt.nY, nTime, 0);

    // The handler may remove strokes or clear the manager; the stroke stays alive until we are done.
    pStroke->AddRef();
    CKivTouchEvent event(nKind, nId, bPrimary, pt.nX, pt.nY, nTime, 0);
    OnTouchEvent(&event, pStroke);
    // The stroke leaves the list only after the handler has seen its up event.
    if (nKind == kKivTouchUp)
      RemoveStroke(pStroke);
    // The extra reference kept the stroke alive while RemoveStroke dropped the list's reference.
    pStroke->Release();
  }
  // The handle is closed only after every record has been handled.
  pSystem->CloseTouchInputHandle(hTouch);
  m_nLastTouchTime = plat::GetTickMs();
  return true;
}

// The control list: the table of a screen's controls, mouse delivery, capture and removal.
#include "Src/runtime/KivGuiCtrlList.h"

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Shared by every list: the system's primary and secondary buttons, and frames of capture held
// without the primary button.
int s_nPrimaryButtonKey = plat::VK_LBUTTON;
int s_nSecondaryButtonKey = plat::VK_RBUTTON;
// Counts consecutive list updates that hold a capture while the primary button is up; it is
// shared, so any list's Update advances or clears it.
int32_t s_nCaptureWithoutButtonFrames = 0;

// Set by SetKeyDownQuery; while it is non-null it replaces the window system's key state.
bool (*s_pfnKeyDown)(int) = nullptr;

bool IsPrimaryButtonDown() {
  if (s_pfnKeyDown != nullptr)
    return s_pfnKeyDown(s_nPrimaryButtonKey);
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // Without a window system the button counts as up, so a held capture runs into the watchdog.
  return pSystem != nullptr && pSystem->IsKeyDown(s_nPrimaryButtonKey);
}

}  // namespace

void CKivGuiCtrlList::SetKeyDownQuery(bool (*pfnKeyDown)(int nVirtualKey)) {
  s_pfnKeyDown = pfnKeyDown;
}

int CKivGuiCtrlList::GetPrimaryButtonKey() {
  return s_nPrimaryButtonKey;
}

int CKivGuiCtrlList::GetSecondaryButtonKey() {
  return s_nSecondaryButtonKey;
}

void CKivGuiCtrlList::ResetCaptureWatchdog() {
  s_nCaptureWithoutButtonFrames = 0;
}

void CKivGuiCtrlList::DeleteOwned(CKivGuiCtrl* pCtrl) {
  // Only controls carrying the owned flag are deleted; AddCtrl sets that flag on each control it
  // accepts.
  if (pCtrl != nullptr && pCtrl->HasFlags(kKivGuiOwnedByList))
    delete pCtrl;
}

bool CKivGuiCtrlList::Init() {
  Reset();
  // Reset comes first, so re-initialising deletes the old controls before the window is taken from
  // g_hWnd.
  m_hWnd = g_hWnd;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // The button keys follow the system's button swap and are shared by all lists, so the last Init
  // decides them.
  const bool bSwapped = pSystem != nullptr && pSystem->GetSystemMetrics(plat::SM_SWAPBUTTON) != 0;
  s_nPrimaryButtonKey = bSwapped ? plat::VK_RBUTTON : plat::VK_LBUTTON;
  s_nSecondaryButtonKey = bSwapped ? plat::VK_LBUTTON : plat::VK_RBUTTON;
  return true;
}

void CKivGuiCtrlList::Reset() {
  RemoveAll();
  // RemoveAll deletes the controls; Clear alone only drops the pointers and restores the default
  // drag margins.
  Clear();
}

void CKivGuiCtrlList::Clear() {
  m_hWnd = 0;
  m_nCount = 0;
  for (CKivGuiCtrl*& pCtrl : m_apCtrls)
    pCtrl = nullptr;
  m_pCaptured = nullptr;
  m_pHovered = nullptr;
  m_pLastHit = nullptr;
  m_nIterIndex = 0;
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_nDragMarginX = kKivGuiDefaultDragMargin;
  m_nDragMarginY = kKivGuiDefaultDragMargin;
  m_nSavedCapturedId = 0;
  m_nSavedHoveredId = 0;
  m_nSavedHitId = 0;
}

void CKivGuiCtrlList::RemoveAll() {
  // Emptied before deleting, so a control's destructor never sees a half-deleted table.
  const int32_t nCount = m_nCount;
  CKivGuiCtrl* apCtrls[kMaxGuiCtrls];
  for (int32_t i = 0; i < nCount; ++i) {
    apCtrls[i] = m_apCtrls[i];
    m_apCtrls[i] = nullptr;
  }
  m_nCount = 0;
  m_nIterIndex = 0;
  m_pCaptured = nullptr;
  m_pHovered = nullptr;
  m_pLastHit = nullptr;
  m_nSavedCapturedId = 0;
  m_nSavedHoveredId = 0;
  m_nSavedHitId = 0;
  for (int32_t i = 0; i < nCount; ++i)
    DeleteOwned(apCtrls[i]);
}

bool CKivGuiCtrlList::AddCtrl(CKivGuiCtrl* pCtrl) {
  // A null control, a full table or id -1 is refused. On success, the list owns the control and
  // deletes it on removal.
  if (pCtrl == nullptr || m_nCount >= kMaxGuiCtrls || pCtrl->m_nId == -1)
    return false;
  pCtrl->AddFlags(kKivGuiOwnedByList);
  // A window or list already set on the control is kept.
  if (pCtrl->m_hWnd == 0)
    pCtrl->SetWindow(m_hWnd);
  if (pCtrl->m_pList == nullptr)
    pCtrl->SetList(this);
  m_apCtrls[m_nCount++] = pCtrl;
  return true;
}

CKivGuiCtrl* CKivGuiCtrlList::FindCtrl(int32_t nId) {
  // Lookups keep their own index, so a control may look others up from its Update without disturbing the walk.
  for (int32_t i = 0; i < m_nCount && i < kMaxGuiCtrls; ++i) {
    CKivGuiCtrl* pCtrl = m_apCtrls[i];
    // With duplicate ids, the earliest-added control wins.
    if (pCtrl != nullptr && pCtrl->m_nId == nId)
      return pCtrl;
  }
  return nullptr;
}

bool CKivGuiCtrlList::RemoveCtrl(CKivGuiCtrl* pCtrl) {
  if (pCtrl == nullptr)
    return false;
  int32_t nIndex = 0;
  while (nIndex < m_nCount && m_apCtrls[nIndex] != pCtrl)
    ++nIndex;
  if (nIndex >= m_nCount)
    return false;
  if (m_pCaptured == pCtrl)
    m_pCaptured = nullptr;
  if (m_pHovered == pCtrl)
    m_pHovered = nullptr;
  if (m_pLastHit == pCtrl)
    m_pLastHit = nullptr;
  // Later controls shift down one slot, keeping the order that HitTest uses as priority.
  for (int32_t i = nIndex; i + 1 < m_nCount; ++i)
    m_apCtrls[i] = m_apCtrls[i + 1];
  m_apCtrls[--m_nCount] = nullptr;
  // A walk in progress (a control removing itself or another from its Update) must not skip the next one.
  if (nIndex <= m_nIterIndex)
    --m_nIterIndex;
  // The control is deleted last, after every list pointer to it is gone.
  DeleteOwned(pCtrl);
  return true;
}

CKivGuiCtrl* CKivGuiCtrlList::HitTest(int32_t x, int32_t y) {
  for (int32_t i = 0; i < m_nCount && i < kMaxGuiCtrls; ++i) {
    CKivGuiCtrl* pCtrl = m_apCtrls[i];
    // The first control in table order that contains the point wins, so among overlapping controls
    // the earliest-added one takes the input; disabled controls are passed over.
    if (pCtrl != nullptr && !pCtrl->HasFlags(kKivGuiDisabled) && pCtrl->HitTest(x, y))
      return pCtrl;
  }
  return nullptr;
}

void CKivGuiCtrlList::ReleaseCapture() {
  CKivGuiCtrl* pOld = m_pCaptured;
  if (pOld == nullptr)
    return;
  // The pointer is cleared before the callback, so a ReleaseCapture made from within
  // SetCapture(false) returns at once.
  m_pCaptured = nullptr;
  pOld->SetCapture(false);
  pOld->ClearFlags(kKivGuiCaptured);
}

void CKivGuiCtrlList::SetCaptured(CKivGuiCtrl* pCtrl) {
  // Inert controls are never captured, and capturing the current holder again sends no
  // notification.
  if (pCtrl == nullptr || pCtrl == m_pCaptured || pCtrl->HasFlags(kKivGuiInert))
    return;
  ReleaseCapture();
  m_pCaptured = pCtrl;
  pCtrl->SetCapture(true);
  pCtrl->AddFlags(kKivGuiCaptured);
}

bool CKivGuiCtrlList::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  x -= m_nOffsetX;
  y -= m_nOffsetY;
  CKivGuiCtrl* p = HitTest(x, y);
  // A swallowing control hides the move entirely: the last hit and the hover stay as they were.
  if (p != nullptr && p->HasFlags(kKivGuiSwallow))
    return true;
  m_pLastHit = p;
  if (m_pHovered != nullptr && m_pHovered->HasFlags(kKivGuiTracksHover) && m_pHovered != p) {
    m_pHovered->ClearFlags(kKivGuiHovered);
    m_pHovered = nullptr;
  }
  if (p == nullptr)
    return false;
  if (p->HasFlags(kKivGuiInert))
    return true;
  if (p->OnMouseMove(nKeys, x - p->m_nLeft, y - p->m_nTop) && p->HasFlags(kKivGuiHovered)) {
    // Hover(true) runs only when the pointer enters a new control, so the entering sound plays
    // once per entry.
    if (p != m_pHovered)
      p->Hover(true);
    m_pHovered = p;
  }
  return true;
}

bool CKivGuiCtrlList::ButtonDown(uint32_t nKeys, int32_t x, int32_t y, bool bPrimary) {
  x -= m_nOffsetX;
  y -= m_nOffsetY;
  // Any press first drops the old capture, even one that lands on no control.
  ReleaseCapture();
  CKivGuiCtrl* p = HitTest(x, y);
  if (p == nullptr)
    return false;
  if (p->HasFlags(kKivGuiInert | kKivGuiSwallow))
    return true;
  // The capture is set before the handler runs, so the control hears SetCapture(true) before the
  // press. Inert and swallowing controls were answered above as handled, without capture.
  SetCaptured(p);
  return bPrimary ? p->OnLButtonDown(nKeys, x - p->m_nLeft, y - p->m_nTop)
                  : p->OnRButtonDown(nKeys, x - p->m_nLeft, y - p->m_nTop);
}

bool CKivGuiCtrlList::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return ButtonDown(nKeys, x, y, true);
}

bool CKivGuiCtrlList::OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return ButtonDown(nKeys, x, y, false);
}

bool CKivGuiCtrlList::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  if (m_pCaptured == nullptr)
    return false;
  x -= m_nOffsetX;
  y -= m_nOffsetY;
  CKivGuiCtrl* p = HitTest(x, y);
  // With drag margins of 4, a release at x 23 still counts for a captured control spanning 10 to
  // 20, even if another control lies under the point.
  if (m_pCaptured->HasFlags(kKivGuiDragMargin) && m_pCaptured->HitTestMargin(x, y, m_nDragMarginX, m_nDragMarginY))
    p = m_pCaptured;
  // On a release off the control there is no click; releasing the capture lets a radio restore its
  // selection.
  if (p != m_pCaptured) {
    ReleaseCapture();
    return false;
  }
  if (p->HasFlags(kKivGuiInert | kKivGuiSwallow))
    return true;
  // After a click the capture stays with the control until the next press or the watchdog.
  const bool bHandled = p->OnLButtonUp(nKeys, x - p->m_nLeft, y - p->m_nTop);
  // The control may have had itself removed (and deleted) meanwhile; then it is neither captured nor hovered.
  if (m_pCaptured == p && m_pHovered == p && !p->HasFlags(kKivGuiHoverSound)) {
    p->ClearFlags(kKivGuiHovered);
    m_pHovered = nullptr;
  }
  return bHandled;
}

int32_t CKivGuiCtrlList::Update() {
  CKivGuiCtrl* apRemove[kMaxGuiRemovalsPerUpdate];
  int32_t nRemove = 0;
  int32_t nTrue = 0;
  // m_nIterIndex is a member so that RemoveCtrl can step it back when a control is removed during
  // the walk.
  for (m_nIterIndex = 0; m_nIterIndex >= 0 && m_nIterIndex < kMaxGuiCtrls && m_nIterIndex < m_nCount; ++m_nIterIndex) {
    CKivGuiCtrl* pCtrl = m_apCtrls[m_nIterIndex];
    if (pCtrl == nullptr)
      continue;
    if (pCtrl->Update())
      ++nTrue;
    // Read again: the update may have removed controls and moved this slot.
    pCtrl = GetAt(m_nIterIndex);
    // Flagged controls are gathered once each, up to kMaxGuiRemovalsPerUpdate; any beyond that
    // keep the flag and are removed at a later update.
    if (pCtrl != nullptr && pCtrl->HasFlags(kKivGuiRemove) && nRemove < kMaxGuiRemovalsPerUpdate) {
      bool bCollected = false;
      for (int32_t i = 0; i < nRemove; ++i)
        bCollected = bCollected || apRemove[i] == pCtrl;
      if (!bCollected)
        apRemove[nRemove++] = pCtrl;
    }
  }
  // Removal waits until the walk is over, so no Update runs on a deleted control.
  for (int32_t i = 0; i < nRemove; ++i)
    RemoveCtrl(apRemove[i]);

  // A capture held while the primary button is up for more than kKivGuiCaptureWatchdogFrames
  // updates in a row is released, as if the release had arrived.
  if (m_pCaptured == nullptr || IsPrimaryButtonDown()) {
    s_nCaptureWithoutButtonFrames = 0;
  } else if (++s_nCaptureWithoutButtonFrames > kKivGuiCaptureWatchdogFrames) {
    ReleaseCapture();
  }
  return nTrue;
}

void CKivGuiCtrlList::SaveState() {
  // Pointers are saved as ids, with 0 for none, so RestoreState can find the controls again after
  // the table is rebuilt.
  m_nSavedCapturedId = m_pCaptured != nullptr ? m_pCaptured->m_nId : 0;
  m_nSavedHoveredId = m_pHovered != nullptr ? m_pHovered->m_nId : 0;
  m_nSavedHitId = m_pLastHit != nullptr ? m_pLastHit->m_nId : 0;
}

void CKivGuiCtrlList::RestoreState() {
  // Only positive ids are looked up; an id that is no longer listed gives null, and a zero id
  // leaves its pointer as it is. The ids are zeroed afterwards, so a second restore changes
  // nothing.
  if (m_nSavedCapturedId > 0)
    m_pCaptured = FindCtrl(m_nSavedCapturedId);
  if (m_nSavedHoveredId > 0)
    m_pHovered = FindCtrl(m_nSavedHoveredId);
  if (m_nSavedHitId > 0)
    m_pLastHit = FindCtrl(m_nSavedHitId);
  m_nSavedCapturedId = 0;
  m_nSavedHoveredId = 0;
  m_nSavedHitId = 0;
}

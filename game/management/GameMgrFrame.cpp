// The frame step, painting outside it, and the routing of input to the current state.
#include "game/management/GameMgr.h"

int32_t g_nCloseAfterFrames = 0;

// The frame step is the engine manager's, and its result is passed back unchanged.
int32_t CGameMgrBase::OnFrame() {
  return CKivGameMgr::OnFrame();
}
// While the window is inactive, the step returns 1 without running the engine's frame.
int32_t CGameMgrBase::OnFrameInactive() {
  return 1;
}
bool CGameMgrBase::OnPaint() {
  return false;
}
bool CGameMgrBase::OnMouseMove(uint32_t, int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::OnLButtonDown(uint32_t, int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::OnRButtonDown(uint32_t, int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::OnLButtonUp(uint32_t, int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::OnRButtonUp(uint32_t, int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::OnKeyDown(uintptr_t, intptr_t) {
  return false;
}
bool CGameMgrBase::OnChar(uintptr_t, intptr_t) {
  return false;
}
// The mapping leaves x and y as given and reports success.
bool CGameMgrBase::MapToGameCoords(int32_t&, int32_t&) {
  return true;
}
void CGameMgrBase::RunFrameServices() {}
// CGameMgr's key handler defers wholly to the base class.
bool CGameMgr::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  return CGameMgrBase::OnKeyDown(wParam, lParam);
}

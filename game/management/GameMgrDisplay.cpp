// The display at start, full screen and windowed, window sizes and display changes, and the window title.
#include "game/management/GameMgr.h"

// The screen values and the output rectangle are kept as globals, not as members of the manager.
GameScreenValues g_Screen;
GameOutputRect g_OutputRect;

bool CGameMgrBase::OnScreenChange() {
  return false;
}
bool CGameMgrBase::ChangeWindowSize(int32_t, int32_t) {
  return false;
}
bool CGameMgrBase::ReapplyScreenSettings() {
  return false;
}
void CGameMgrBase::UpdateWindowTitle() {}
void CGameMgrBase::SetupScreenMgrInit(CKivDisplayRenderViewFrameInit*, bool) {}
void CGameMgrBase::ApplyScreenMgrInit(const CKivDisplayRenderViewFrameInit*) {}
void CGameMgrBase::CopyOutputRect() {}
bool CGameMgrBase::IsSceneUp() const {
  return false;
}
void CGameMgrBase::ReadDesktopInfo() {}
void CGameMgr::ReadDesktopInfo() {}
bool CGameMgr::InitWap() {
  return false;
}
bool CGameMgr::CreateDisplayMgr(CKivDisplayRenderViewFrameInit*, bool) {
  return false;
}
void CGameMgr::UpdateFullScreenDimensions() {}
bool CGameMgr::OnDisplayChange() {
  return true;
}

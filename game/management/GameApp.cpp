// The game's application, window and manager objects.
#include "game/management/GameApp.h"

#include "game/management/GameMgr.h"

// The application, window and manager are static globals: CreateWnd and CreateMgr return their
// addresses rather than allocating. DestroyWnd and DestroyMgr therefore tear them down in place
// with Destroy and Term, and nothing is deleted.
CGameApp g_GameApp;
CGameWnd g_GameWnd;
CGameMgr g_GameMgr;

CKivGameWnd* CGameApp::CreateWnd() {
  return &g_GameWnd;
}
CKivGameMgr* CGameApp::CreateMgr() {
  return &g_GameMgr;
}
void CGameApp::DestroyWnd() {
  g_GameWnd.Destroy();
}
void CGameApp::DestroyMgr() {
  g_GameMgr.Term();
}

bool CGameWnd::PreFilter(uint32_t, uintptr_t, intptr_t) {
  return false;
}
// Closing and activation go straight to the engine window's own handlers.
bool CGameWnd::OnClose() {
  return CKivGameWnd::OnClose();
}
bool CGameWnd::OnActivateApp(uintptr_t bActive, intptr_t nThread) {
  return CKivGameWnd::OnActivateApp(bActive, nThread);
}
// Each mouse handler forwards to the manager in m_pMgr and answers false when none is set, so
// input that arrives before a manager is attached counts as unhandled.
bool CGameWnd::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonDown(nKeys, x, y);
}
bool CGameWnd::OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnRButtonDown(nKeys, x, y);
}
bool CGameWnd::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonUp(nKeys, x, y);
}
bool CGameWnd::OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnRButtonUp(nKeys, x, y);
}
bool CGameWnd::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnMouseMove(nKeys, x, y);
}
